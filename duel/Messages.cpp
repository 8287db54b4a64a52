#include "duel/Messages.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace duel {

namespace {

constexpr std::array<uint8_t, 4> tag = {'K', 'R', 'V', 'N'};
constexpr std::size_t wordBytes = 4;
constexpr std::size_t kindCount = static_cast<std::size_t>(MessageType::COUNT);

// Same bits, other type: how floats and signed integers reach the wire
// without relying on the host's own layout.
template <typename To, typename From>
To bitCast(From value)
{
    static_assert(sizeof(To) == sizeof(From));
    To result;
    std::memcpy(&result, &value, sizeof(result));
    return result;
}

// Truncation toward zero that stays defined for NaN and out-of-range values,
// which a plain cast is not.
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

uint32_t readUint32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

constexpr std::size_t roundUpToWord(std::size_t offset) { return (offset + wordBytes - 1) / wordBytes * wordBytes; }

template <class Message, class Visit>
constexpr void forEachField(Visit visit)
{
    std::apply([&](const auto&... field) { (visit(field), ...); }, wire::Layout<Message>::body);
}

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
    static_assert(extent.size == wire::Layout<Message>::size, "the layout's fields do not add up to its size");
    return extent.size;
}

// Indexed by code; listing every kind here is what ties a code to its layout.
template <class... Messages>
constexpr std::array<std::size_t, kindCount> sizeTable()
{
    std::array<std::size_t, kindCount> sizes{};
    ((sizes[static_cast<std::size_t>(wire::Layout<Messages>::type)] = checkedSize<Messages>()), ...);
    return sizes;
}

constexpr std::array<std::size_t, kindCount> sizes =
    sizeTable<ShipState, JoinRequest, JoinAccept, RoundGo, AsteroidSpawn, AsteroidHit, Quit, BulletFired, Unfire,
              ShipHit, Restart, ShipDied, ShipRespawn, Scores, MatchOver, Replaced>();

constexpr bool everyCodeHasALayout()
{
    for (std::size_t size : sizes)
        if (size == 0)
            return false;
    return true;
}
static_assert(everyCodeHasALayout(), "a code without a layout, or two layouts with one code");

class ImageWriter {
public:
    explicit ImageWriter(MessageType type)
    {
        bytes_.reserve(messageSize(type));
        // Byte by byte: GCC 12 at -O3 takes a range insert into the storage
        // just reserved for an overflow (-Wstringop-overflow) and says so.
        for (uint8_t byte : tag)
            bytes_.push_back(byte);
        word(bitCast<uint32_t>(static_cast<int32_t>(type)));
    }

    template <class Message>
    void put(const Message& message, const wire::Int32<Message>& field)
    {
        word(bitCast<uint32_t>(message.*field.member));
    }

    template <class Message>
    void put(const Message& message, const wire::Float32<Message>& field)
    {
        word(bitCast<uint32_t>(message.*field.member));
    }

    template <class Message>
    void put(const Message& message, const wire::TruncatedInt32<Message>& field)
    {
        word(bitCast<uint32_t>(truncateToInt32(message.*field.member)));
    }

    template <class Message>
    void put(const Message& message, const wire::Flag<Message>& field)
    {
        bytes_.push_back(message.*field.member ? 1 : 0);
    }

    // Cut at the first NUL too, so what arrives is what the sender's C string shows.
    template <class Message>
    void put(const Message& message, const wire::Name<Message>& field)
    {
        const std::string& text = message.*field.member;
        const std::string_view visible = std::string_view(text.c_str()).substr(0, maxNameLength);
        bytes_.insert(bytes_.end(), visible.begin(), visible.end());
        bytes_.insert(bytes_.end(), wire::Name<Message>::bytes - visible.size(), 0);
    }

    template <class Message>
    void put(const Message&, const wire::Reserved&)
    {
        word(0);
    }

    template <class Message>
    void put(const Message&, const wire::Pad&)
    {
        bytes_.resize(roundUpToWord(bytes_.size()), 0);
    }

    std::vector<uint8_t> finish() { return std::move(bytes_); }

private:
    void word(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }

    std::vector<uint8_t> bytes_;
};

// Reads an image field by field. Only made over a buffer that peekType has
// found to hold the whole image, so it needs no bounds checks of its own.
class ImageReader {
public:
    explicit ImageReader(const uint8_t* bytes) : bytes_(bytes) {}

    template <class Message>
    void take(Message& message, const wire::Int32<Message>& field)
    {
        message.*field.member = bitCast<int32_t>(word());
    }

    template <class Message>
    void take(Message& message, const wire::Float32<Message>& field)
    {
        message.*field.member = bitCast<float>(word());
    }

    template <class Message>
    void take(Message& message, const wire::TruncatedInt32<Message>& field)
    {
        message.*field.member = static_cast<float>(bitCast<int32_t>(word()));
    }

    template <class Message>
    void take(Message& message, const wire::Flag<Message>& field)
    {
        message.*field.member = bytes_[offset_++] != 0;
    }

    // A field without a terminator within its first maxNameLength bytes is cut there.
    template <class Message>
    void take(Message& message, const wire::Name<Message>& field)
    {
        const char* start = reinterpret_cast<const char*>(bytes_ + offset_);
        std::size_t length = 0;
        while (length < maxNameLength && start[length] != '\0')
            ++length;
        message.*field.member = std::string(start, length);
        offset_ += wire::Name<Message>::bytes;
    }

    template <class Message>
    void take(Message&, const wire::Reserved&)
    {
        offset_ += wire::Reserved::bytes;
    }

    template <class Message>
    void take(Message&, const wire::Pad&)
    {
        offset_ = roundUpToWord(offset_);
    }

private:
    uint32_t word()
    {
        const uint32_t value = readUint32(bytes_ + offset_);
        offset_ += wordBytes;
        return value;
    }

    const uint8_t* bytes_;
    std::size_t offset_ = headerSize;
};

template <class Message>
std::vector<uint8_t> encodeImage(const Message& message)
{
    ImageWriter out(wire::Layout<Message>::type);
    forEachField<Message>([&](const auto& field) { out.put(message, field); });
    return out.finish();
}

template <class Message>
std::optional<Message> decodeImage(const uint8_t* bytes, std::size_t size)
{
    if (peekType(bytes, size) != wire::Layout<Message>::type)
        return std::nullopt;
    ImageReader in(bytes);
    Message message;
    forEachField<Message>([&](const auto& field) { in.take(message, field); });
    return message;
}

} // namespace

std::size_t messageSize(MessageType type)
{
    const auto index = static_cast<std::size_t>(type);
    return index < sizes.size() ? sizes[index] : 0;
}

std::optional<MessageType> peekType(const uint8_t* bytes, std::size_t size)
{
    if (size < headerSize)
        return std::nullopt;
    const int32_t code = bitCast<int32_t>(readUint32(bytes + 4));
    if (code < 0 || code >= static_cast<int32_t>(MessageType::COUNT))
        return std::nullopt;
    const auto type = static_cast<MessageType>(code);
    if (size < messageSize(type))
        return std::nullopt;
    return type;
}

std::vector<uint8_t> encode(const ShipState& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const JoinRequest& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const JoinAccept& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const RoundGo& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const AsteroidSpawn& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const AsteroidHit& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const Quit& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const BulletFired& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const Unfire& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const ShipHit& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const Restart& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const ShipDied& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const ShipRespawn& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const Scores& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const MatchOver& message) { return encodeImage(message); }
std::vector<uint8_t> encode(const Replaced& message) { return encodeImage(message); }

std::optional<ShipState> decodeShipState(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<ShipState>(bytes, size);
}

std::optional<JoinRequest> decodeJoinRequest(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<JoinRequest>(bytes, size);
}

std::optional<JoinAccept> decodeJoinAccept(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<JoinAccept>(bytes, size);
}

std::optional<RoundGo> decodeRoundGo(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<RoundGo>(bytes, size);
}

std::optional<AsteroidSpawn> decodeAsteroidSpawn(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<AsteroidSpawn>(bytes, size);
}

std::optional<AsteroidHit> decodeAsteroidHit(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<AsteroidHit>(bytes, size);
}

std::optional<Quit> decodeQuit(const uint8_t* bytes, std::size_t size) { return decodeImage<Quit>(bytes, size); }

std::optional<BulletFired> decodeBulletFired(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<BulletFired>(bytes, size);
}

std::optional<Unfire> decodeUnfire(const uint8_t* bytes, std::size_t size) { return decodeImage<Unfire>(bytes, size); }

std::optional<ShipHit> decodeShipHit(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<ShipHit>(bytes, size);
}

std::optional<Restart> decodeRestart(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<Restart>(bytes, size);
}

std::optional<ShipDied> decodeShipDied(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<ShipDied>(bytes, size);
}

std::optional<ShipRespawn> decodeShipRespawn(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<ShipRespawn>(bytes, size);
}

std::optional<Scores> decodeScores(const uint8_t* bytes, std::size_t size) { return decodeImage<Scores>(bytes, size); }

std::optional<MatchOver> decodeMatchOver(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<MatchOver>(bytes, size);
}

std::optional<Replaced> decodeReplaced(const uint8_t* bytes, std::size_t size)
{
    return decodeImage<Replaced>(bytes, size);
}

} // namespace duel
