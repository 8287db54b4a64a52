#include "duel/Messages.h"

#include <array>
#include <cmath>
#include <limits>

namespace duel {

namespace detail {

namespace {

constexpr std::array<uint8_t, 4> tag = {'K', 'R', 'V', 'N'};
constexpr std::size_t kindCount = static_cast<std::size_t>(MessageType::COUNT);

// What a layout adds up to, and whether each of its words starts on a
// multiple of 4: a pad left out or put in the wrong place can still give the
// right size.
struct Extent {
    std::size_t size = headerSize;
    bool wordsAligned = true;
};

template <class Field>
constexpr void extend(Extent& extent, const Field&)
{
    if (Field::bytes >= wordBytes && extent.size % wordBytes != 0)
        extent.wordsAligned = false;
    extent.size += Field::bytes;
}

constexpr void extend(Extent& extent, const wire::Pad&) { extent.size = roundUpToWord(extent.size); }

template <class Message>
constexpr std::size_t checkedSize()
{
    constexpr Extent extent = [] {
        Extent counted;
        forEachField<Message>([&](const auto& field) { extend(counted, field); });
        return counted;
    }();
    static_assert(extent.wordsAligned, "a word after a flag needs a pad in front of it");
    static_assert(extent.size == Message::size, "the layout's fields do not add up to its size");
    return extent.size;
}

// Indexed by code; a code that no kind fills, or that two kinds fill, stops the build.
template <class... Messages>
constexpr std::array<std::size_t, kindCount> sizeTable(MessageTypes<Messages...>)
{
    std::array<std::size_t, kindCount> sizes{};
    ((sizes[static_cast<std::size_t>(Messages::kind)] = checkedSize<Messages>()), ...);
    return sizes;
}

constexpr std::array<std::size_t, kindCount> sizes = sizeTable(AllMessages{});

template <class... Messages>
constexpr bool everyCodeHasOneKind(MessageTypes<Messages...>)
{
    std::array<int, kindCount> kinds{};
    ((++kinds[static_cast<std::size_t>(Messages::kind)]), ...);
    for (int count : kinds)
        if (count != 1)
            return false;
    return true;
}
static_assert(everyCodeHasOneKind(AllMessages{}), "a code without a kind, or two kinds with one code");

} // namespace

int32_t truncateToInt32(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

ImageWriter::ImageWriter(MessageType type, std::size_t size)
{
    bytes_.reserve(size);
    // Byte by byte: GCC 12 at -O3 takes a range insert into the storage
    // just reserved for an overflow (-Wstringop-overflow) and says so.
    for (uint8_t byte : tag)
        bytes_.push_back(byte);
    word(bitCast<uint32_t>(static_cast<int32_t>(type)));
}

void ImageWriter::word(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<uint8_t>(value >> shift));
}

// Cut at the first NUL too, so what arrives is what the sender's C string shows.
void ImageWriter::name(const std::string& text)
{
    const std::string_view visible = std::string_view(text.c_str()).substr(0, maxNameLength);
    bytes_.insert(bytes_.end(), visible.begin(), visible.end());
    bytes_.insert(bytes_.end(), wire::nameBytes - visible.size(), 0);
}

// A field without a terminator within its first maxNameLength bytes is cut there.
std::string ImageReader::name()
{
    const char* start = reinterpret_cast<const char*>(bytes_ + offset_);
    std::size_t length = 0;
    while (length < maxNameLength && start[length] != '\0')
        ++length;
    offset_ += wire::nameBytes;
    return std::string(start, length);
}

} // namespace detail

std::size_t messageSize(MessageType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < detail::sizes.size() ? detail::sizes[index] : 0;
}

std::optional<MessageType> peekType(const uint8_t* bytes, std::size_t size)
{
    if (size < headerSize)
        return std::nullopt;
    const int32_t code = detail::bitCast<int32_t>(detail::readUint32(bytes + 4));
    if (code < 0 || code >= static_cast<int32_t>(MessageType::COUNT))
        return std::nullopt;
    const auto type = static_cast<MessageType>(code);
    if (size < messageSize(type))
        return std::nullopt;
    return type;
}

} // namespace duel
