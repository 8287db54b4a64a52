#include "duel/Messages.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace duel {

namespace {

constexpr std::array<uint8_t, 4> tag = {'K', 'R', 'V', 'N'};
constexpr std::size_t nameFieldSize = maxNameLength + 1;

// Indexed by code.
constexpr std::array<std::size_t, static_cast<std::size_t>(MessageType::COUNT)> sizes = {
    40, 24, 24, 20, 40, 16, 8, 28, 12, 32, 8, 12, 20, 16, 12};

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

// Appends the fields of one image in order, padding every bool8 group up to
// the next multiple of 4 as the layout requires.
class ImageWriter {
public:
    explicit ImageWriter(MessageType type)
    {
        bytes_.reserve(messageSize(type));
        bytes_.insert(bytes_.end(), tag.begin(), tag.end());
        int32(static_cast<int32_t>(type));
    }

    ImageWriter& int32(int32_t value) { return uint32(bitCast<uint32_t>(value)); }
    ImageWriter& float32(float value) { return uint32(bitCast<uint32_t>(value)); }

    ImageWriter& flag(bool value)
    {
        bytes_.push_back(value ? 1 : 0);
        return *this;
    }

    ImageWriter& pad()
    {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        return *this;
    }

    // Cut at the first NUL and at maxNameLength; the rest of the field is zeros.
    ImageWriter& name(const std::string& text)
    {
        const std::string_view visible = std::string_view(text.c_str()).substr(0, maxNameLength);
        bytes_.insert(bytes_.end(), visible.begin(), visible.end());
        bytes_.insert(bytes_.end(), nameFieldSize - visible.size(), 0);
        return *this;
    }

    std::vector<uint8_t> finish() { return std::move(bytes_); }

private:
    ImageWriter& uint32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }

    std::vector<uint8_t> bytes_;
};

// Reads the body fields of one image in order. Only made over a buffer known
// to hold the whole image, so it needs no bounds checks of its own.
class ImageReader {
public:
    explicit ImageReader(const uint8_t* bytes) : bytes_(bytes) {}

    int32_t int32() { return bitCast<int32_t>(uint32()); }
    float float32() { return bitCast<float>(uint32()); }
    bool flag() { return bytes_[offset_++] != 0; }

    void skipPadding()
    {
        while (offset_ % 4 != 0)
            ++offset_;
    }

    // A field without a terminator within its first maxNameLength bytes is cut there.
    std::string name()
    {
        const char* start = reinterpret_cast<const char*>(bytes_ + offset_);
        std::size_t length = 0;
        while (length < maxNameLength && start[length] != '\0')
            ++length;
        offset_ += nameFieldSize;
        return std::string(start, length);
    }

private:
    uint32_t uint32()
    {
        const uint32_t value = readUint32(bytes_ + offset_);
        offset_ += 4;
        return value;
    }

    const uint8_t* bytes_;
    std::size_t offset_ = headerSize;
};

// A reader over the body when the packet is a complete image of that kind.
std::optional<ImageReader> openImage(const uint8_t* bytes, std::size_t size, MessageType type)
{
    if (peekType(bytes, size) != type)
        return std::nullopt;
    return ImageReader(bytes);
}

std::vector<uint8_t> encodeName(MessageType type, const std::string& name)
{
    return ImageWriter(type).name(name).finish();
}

template <typename Message>
std::optional<Message> decodeName(const uint8_t* bytes, std::size_t size, MessageType type)
{
    auto in = openImage(bytes, size, type);
    if (!in)
        return std::nullopt;
    Message message;
    message.name = in->name();
    return message;
}

// For MatchOver and ShipDied, which share one layout.
std::vector<uint8_t> encodeReceiverFlag(MessageType type, bool receiver)
{
    return ImageWriter(type).flag(receiver).pad().finish();
}

template <typename Message>
std::optional<Message> decodeReceiverFlag(const uint8_t* bytes, std::size_t size, MessageType type)
{
    auto in = openImage(bytes, size, type);
    if (!in)
        return std::nullopt;
    Message message;
    message.receiver = in->flag();
    return message;
}

// For Quit and Restart, which are the header alone.
template <typename Message>
std::optional<Message> decodeHeaderOnly(const uint8_t* bytes, std::size_t size, MessageType type)
{
    if (!openImage(bytes, size, type))
        return std::nullopt;
    return Message{};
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

std::vector<uint8_t> encode(const ShipState& message)
{
    return ImageWriter(MessageType::ShipState)
        .float32(message.x)
        .float32(message.y)
        .float32(message.direction)
        .float32(message.speed)
        .float32(message.angle)
        .float32(message.turnRate)
        .float32(message.sinceHit)
        .flag(message.thrusting)
        .pad()
        .finish();
}

std::optional<ShipState> decodeShipState(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::ShipState);
    if (!in)
        return std::nullopt;
    ShipState message;
    message.x = in->float32();
    message.y = in->float32();
    message.direction = in->float32();
    message.speed = in->float32();
    message.angle = in->float32();
    message.turnRate = in->float32();
    message.sinceHit = in->float32();
    message.thrusting = in->flag();
    return message;
}

std::vector<uint8_t> encode(const JoinRequest& message)
{
    return encodeName(MessageType::JoinRequest, message.name);
}

std::optional<JoinRequest> decodeJoinRequest(const uint8_t* bytes, std::size_t size)
{
    return decodeName<JoinRequest>(bytes, size, MessageType::JoinRequest);
}

std::vector<uint8_t> encode(const JoinAccept& message)
{
    return encodeName(MessageType::JoinAccept, message.name);
}

std::optional<JoinAccept> decodeJoinAccept(const uint8_t* bytes, std::size_t size)
{
    return decodeName<JoinAccept>(bytes, size, MessageType::JoinAccept);
}

std::vector<uint8_t> encode(const RoundGo& message)
{
    return ImageWriter(MessageType::RoundGo)
        .int32(truncateToInt32(message.x))
        .int32(truncateToInt32(message.y))
        .int32(0)
        .finish();
}

std::optional<RoundGo> decodeRoundGo(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::RoundGo);
    if (!in)
        return std::nullopt;
    RoundGo message;
    message.x = static_cast<float>(in->int32());
    message.y = static_cast<float>(in->int32());
    return message;
}

std::vector<uint8_t> encode(const AsteroidSpawn& message)
{
    return ImageWriter(MessageType::AsteroidSpawn)
        .int32(message.id)
        .int32(message.texture)
        .int32(truncateToInt32(message.halfSize))
        .float32(message.x)
        .float32(message.y)
        .float32(message.direction)
        .float32(message.speed)
        .float32(message.angle)
        .finish();
}

std::optional<AsteroidSpawn> decodeAsteroidSpawn(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::AsteroidSpawn);
    if (!in)
        return std::nullopt;
    AsteroidSpawn message;
    message.id = in->int32();
    message.texture = in->int32();
    message.halfSize = static_cast<float>(in->int32());
    message.x = in->float32();
    message.y = in->float32();
    message.direction = in->float32();
    message.speed = in->float32();
    message.angle = in->float32();
    return message;
}

std::vector<uint8_t> encode(const AsteroidHit& message)
{
    return ImageWriter(MessageType::AsteroidHit).int32(message.id).flag(message.byReceiver).pad().finish();
}

std::optional<AsteroidHit> decodeAsteroidHit(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::AsteroidHit);
    if (!in)
        return std::nullopt;
    AsteroidHit message;
    message.id = in->int32();
    message.byReceiver = in->flag();
    return message;
}

std::vector<uint8_t> encode(const Quit&)
{
    return ImageWriter(MessageType::Quit).finish();
}

std::optional<Quit> decodeQuit(const uint8_t* bytes, std::size_t size)
{
    return decodeHeaderOnly<Quit>(bytes, size, MessageType::Quit);
}

std::vector<uint8_t> encode(const BulletFired& message)
{
    return ImageWriter(MessageType::BulletFired)
        .int32(message.id)
        .float32(message.x)
        .float32(message.y)
        .float32(message.direction)
        .float32(message.speed)
        .finish();
}

std::optional<BulletFired> decodeBulletFired(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::BulletFired);
    if (!in)
        return std::nullopt;
    BulletFired message;
    message.id = in->int32();
    message.x = in->float32();
    message.y = in->float32();
    message.direction = in->float32();
    message.speed = in->float32();
    return message;
}

std::vector<uint8_t> encode(const Unfire& message)
{
    return ImageWriter(MessageType::Unfire).int32(message.id).finish();
}

std::optional<Unfire> decodeUnfire(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::Unfire);
    if (!in)
        return std::nullopt;
    Unfire message;
    message.id = in->int32();
    return message;
}

std::vector<uint8_t> encode(const ShipHit& message)
{
    return ImageWriter(MessageType::ShipHit)
        .int32(message.id)
        .float32(message.x)
        .float32(message.y)
        .float32(message.direction)
        .float32(message.speed)
        .flag(message.receiverHit)
        .flag(message.shipsTouched)
        .pad()
        .finish();
}

std::optional<ShipHit> decodeShipHit(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::ShipHit);
    if (!in)
        return std::nullopt;
    ShipHit message;
    message.id = in->int32();
    message.x = in->float32();
    message.y = in->float32();
    message.direction = in->float32();
    message.speed = in->float32();
    message.receiverHit = in->flag();
    message.shipsTouched = in->flag();
    return message;
}

std::vector<uint8_t> encode(const Restart&)
{
    return ImageWriter(MessageType::Restart).finish();
}

std::optional<Restart> decodeRestart(const uint8_t* bytes, std::size_t size)
{
    return decodeHeaderOnly<Restart>(bytes, size, MessageType::Restart);
}

std::vector<uint8_t> encode(const ShipDied& message)
{
    return encodeReceiverFlag(MessageType::ShipDied, message.receiver);
}

std::optional<ShipDied> decodeShipDied(const uint8_t* bytes, std::size_t size)
{
    return decodeReceiverFlag<ShipDied>(bytes, size, MessageType::ShipDied);
}

std::vector<uint8_t> encode(const ShipRespawn& message)
{
    return ImageWriter(MessageType::ShipRespawn)
        .flag(message.receiver)
        .pad()
        .float32(message.x)
        .float32(message.y)
        .finish();
}

std::optional<ShipRespawn> decodeShipRespawn(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::ShipRespawn);
    if (!in)
        return std::nullopt;
    ShipRespawn message;
    message.receiver = in->flag();
    in->skipPadding();
    message.x = in->float32();
    message.y = in->float32();
    return message;
}

std::vector<uint8_t> encode(const Scores& message)
{
    return ImageWriter(MessageType::Scores).int32(message.hostFrags).int32(message.joinerFrags).finish();
}

std::optional<Scores> decodeScores(const uint8_t* bytes, std::size_t size)
{
    auto in = openImage(bytes, size, MessageType::Scores);
    if (!in)
        return std::nullopt;
    Scores message;
    message.hostFrags = in->int32();
    message.joinerFrags = in->int32();
    return message;
}

std::vector<uint8_t> encode(const MatchOver& message)
{
    return encodeReceiverFlag(MessageType::MatchOver, message.receiver);
}

std::optional<MatchOver> decodeMatchOver(const uint8_t* bytes, std::size_t size)
{
    return decodeReceiverFlag<MatchOver>(bytes, size, MessageType::MatchOver);
}

} // namespace duel
