#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The byte images of the messages that two copies of the game exchange during
// a duel, one image per network packet. Every image opens with an 8-byte
// header: a 4-byte tag ("KRVN", never read back) and the int32 message code;
// the body of each kind follows at fixed offsets. Everything is
// little-endian, written and read byte by byte, so both peers agree whatever
// machine they run on, and padding is written as 0 and never read.
//
// Each kind is one struct that names its code (kind), its whole image size
// (size) and its body field by field in wire order (fields()); encode<T> and
// decode<T> follow that one layout both ways, and dispatch() decodes a
// received packet as the kind its code names and hands it to the receiver's
// handler. A packet too short for its kind, or with an unknown code, decodes
// to nothing (the message is dropped) and nothing past the given size is
// ever read. A longer packet is accepted: only the first `size` bytes are
// read.
namespace duel {

// The message codes carried at offset 4; COUNT is the number of kinds.
enum class MessageType : int32_t {
    ShipState,
    JoinRequest,
    JoinAccept,
    RoundGo,
    AsteroidSpawn,
    AsteroidHit,
    Quit,
    BulletFired,
    Unfire,
    ShipHit,
    Restart,
    ShipDied,
    ShipRespawn,
    Scores,
    MatchOver,
    Replaced,
    COUNT
};

constexpr std::size_t headerSize = 8;
// Longest player name that travels; longer names are cut to it when encoded.
constexpr std::size_t maxNameLength = 15;

// The exact image size of a kind (0 for COUNT).
std::size_t messageSize(MessageType type);

// The field types a layout is made of. The image size counted from each
// layout is checked against its kind's `size` when the game is built, so a
// field that lands on the wire or drops off it by accident stops the build.
namespace wire {

template <class Message>
struct Int32 {
    static constexpr std::size_t bytes = 4;
    int32_t Message::*member;
};

template <class Message>
struct Float32 {
    static constexpr std::size_t bytes = 4;
    float Message::*member;
};

// A float that travels as an int32, truncated toward zero.
template <class Message>
struct TruncatedInt32 {
    static constexpr std::size_t bytes = 4;
    float Message::*member;
};

// Written as 0 or 1; any byte other than 0 reads as true.
template <class Message>
struct Flag {
    static constexpr std::size_t bytes = 1;
    bool Message::*member;
};

// The name's first maxNameLength characters, then zeros, so the field always
// holds a terminator for a peer that reads it as a C string.
constexpr std::size_t nameBytes = maxNameLength + 1;

template <class Message>
struct Name {
    static constexpr std::size_t bytes = nameBytes;
    std::string Message::*member;
};

// A word written as 0 and never read.
struct Reserved {
    static constexpr std::size_t bytes = 4;
};

// Zeros up to the next multiple of 4, never read: it ends a run of flags, as
// every word starts on a multiple of 4.
struct Pad {};

// So that a layout can write Float32{&ShipState::x} and the kind follows from the member.
template <class Message>
Int32(int32_t Message::*) -> Int32<Message>;
template <class Message>
Float32(float Message::*) -> Float32<Message>;
template <class Message>
TruncatedInt32(float Message::*) -> TruncatedInt32<Message>;
template <class Message>
Flag(bool Message::*) -> Flag<Message>;
template <class Message>
Name(std::string Message::*) -> Name<Message>;

} // namespace wire

// The sender's own ship, sent several times a second.
struct ShipState {
    static constexpr MessageType kind = MessageType::ShipState;
    static constexpr std::size_t size = 40;

    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f; // of travel
    float speed = 0.0f;
    float angle = 0.0f;    // facing
    float turnRate = 0.0f; // degrees per second
    float sinceHit = 0.0f; // seconds, drives the shield glow
    bool thrusting = false;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(Float32{&ShipState::x}, Float32{&ShipState::y}, Float32{&ShipState::direction},
                               Float32{&ShipState::speed}, Float32{&ShipState::angle}, Float32{&ShipState::turnRate},
                               Float32{&ShipState::sinceHit}, Flag{&ShipState::thrusting}, Pad{});
    }
};

// Handshake: the joining player's name, answered with the host player's name.
struct JoinRequest {
    static constexpr MessageType kind = MessageType::JoinRequest;
    static constexpr std::size_t size = 24;

    std::string name;

    static constexpr auto fields() { return std::make_tuple(wire::Name{&JoinRequest::name}); }
};

struct JoinAccept {
    static constexpr MessageType kind = MessageType::JoinAccept;
    static constexpr std::size_t size = 24;

    std::string name;

    static constexpr auto fields() { return std::make_tuple(wire::Name{&JoinAccept::name}); }
};

// End of the round countdown: where the host holds the joining ship. The wire
// carries whole numbers, so x and y are truncated toward zero when encoded.
struct RoundGo {
    static constexpr MessageType kind = MessageType::RoundGo;
    static constexpr std::size_t size = 20;

    float x = 0.0f;
    float y = 0.0f;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(TruncatedInt32{&RoundGo::x}, TruncatedInt32{&RoundGo::y}, Reserved{});
    }
};

// One asteroid of the host's field. halfSize travels as a whole number,
// truncated toward zero when encoded.
struct AsteroidSpawn {
    static constexpr MessageType kind = MessageType::AsteroidSpawn;
    static constexpr std::size_t size = 40;

    int32_t id = 0;
    int32_t texture = 0; // 0-2 big, 3-5 medium, 6-8 small images
    float halfSize = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    float speed = 0.0f;
    float angle = 0.0f;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(Int32{&AsteroidSpawn::id}, Int32{&AsteroidSpawn::texture},
                               TruncatedInt32{&AsteroidSpawn::halfSize}, Float32{&AsteroidSpawn::x},
                               Float32{&AsteroidSpawn::y}, Float32{&AsteroidSpawn::direction},
                               Float32{&AsteroidSpawn::speed}, Float32{&AsteroidSpawn::angle});
    }
};

// An asteroid destroyed by the host; byReceiver when the receiver's ship rammed it.
struct AsteroidHit {
    static constexpr MessageType kind = MessageType::AsteroidHit;
    static constexpr std::size_t size = 16;

    int32_t id = 0;
    bool byReceiver = false;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(Int32{&AsteroidHit::id}, Flag{&AsteroidHit::byReceiver}, Pad{});
    }
};

// The sender leaves the duel (header only).
struct Quit {
    static constexpr MessageType kind = MessageType::Quit;
    static constexpr std::size_t size = 8;

    static constexpr auto fields() { return std::make_tuple(); }
};

// A bullet the sender's ship has just fired.
struct BulletFired {
    static constexpr MessageType kind = MessageType::BulletFired;
    static constexpr std::size_t size = 28;

    int32_t id = 0; // serial number within the sender's ship
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    float speed = 0.0f;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(Int32{&BulletFired::id}, Float32{&BulletFired::x}, Float32{&BulletFired::y},
                               Float32{&BulletFired::direction}, Float32{&BulletFired::speed});
    }
};

// Removes one of the receiver's own bullets.
struct Unfire {
    static constexpr MessageType kind = MessageType::Unfire;
    static constexpr std::size_t size = 12;

    int32_t id = 0;

    static constexpr auto fields() { return std::make_tuple(wire::Int32{&Unfire::id}); }
};

// A bullet hit a ship, or the ships touched (see the flags).
struct ShipHit {
    static constexpr MessageType kind = MessageType::ShipHit;
    static constexpr std::size_t size = 32;

    int32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    float speed = 0.0f;
    bool receiverHit = false;
    bool shipsTouched = false;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(Int32{&ShipHit::id}, Float32{&ShipHit::x}, Float32{&ShipHit::y},
                               Float32{&ShipHit::direction}, Float32{&ShipHit::speed}, Flag{&ShipHit::receiverHit},
                               Flag{&ShipHit::shipsTouched}, Pad{});
    }
};

// The host restarts the match (header only).
struct Restart {
    static constexpr MessageType kind = MessageType::Restart;
    static constexpr std::size_t size = 8;

    static constexpr auto fields() { return std::make_tuple(); }
};

// receiver: the receiver's ship died (false: the host's ship).
struct ShipDied {
    static constexpr MessageType kind = MessageType::ShipDied;
    static constexpr std::size_t size = 12;

    bool receiver = false;

    static constexpr auto fields() { return std::make_tuple(wire::Flag{&ShipDied::receiver}, wire::Pad{}); }
};

// receiver: the receiver's ship respawns at (x, y) (false: the host's ship).
struct ShipRespawn {
    static constexpr MessageType kind = MessageType::ShipRespawn;
    static constexpr std::size_t size = 20;

    bool receiver = false;
    float x = 0.0f;
    float y = 0.0f;

    static constexpr auto fields()
    {
        using namespace wire;
        return std::make_tuple(Flag{&ShipRespawn::receiver}, Pad{}, Float32{&ShipRespawn::x}, Float32{&ShipRespawn::y});
    }
};

struct Scores {
    static constexpr MessageType kind = MessageType::Scores;
    static constexpr std::size_t size = 16;

    int32_t hostFrags = 0;
    int32_t joinerFrags = 0;

    static constexpr auto fields()
    {
        return std::make_tuple(wire::Int32{&Scores::hostFrags}, wire::Int32{&Scores::joinerFrags});
    }
};

// receiver: the receiver won.
struct MatchOver {
    static constexpr MessageType kind = MessageType::MatchOver;
    static constexpr std::size_t size = 12;

    bool receiver = false;

    static constexpr auto fields() { return std::make_tuple(wire::Flag{&MatchOver::receiver}, wire::Pad{}); }
};

// The host gave the receiver's place in the match to another player who
// joined (header only); sent once, and then nothing more.
struct Replaced {
    static constexpr MessageType kind = MessageType::Replaced;
    static constexpr std::size_t size = 8;

    static constexpr auto fields() { return std::make_tuple(); }
};

template <class... Messages>
struct MessageTypes {
};

// Every kind there is. Listing a kind here is what lets it be encoded,
// decoded and dispatched, and what ties its code to its size; the build
// stops when a code has no kind here or two kinds share one.
using AllMessages =
    MessageTypes<ShipState, JoinRequest, JoinAccept, RoundGo, AsteroidSpawn, AsteroidHit, Quit, BulletFired, Unfire,
                 ShipHit, Restart, ShipDied, ShipRespawn, Scores, MatchOver, Replaced>;

// Stands for one kind where a kind is passed as a value (forEachKind).
template <class Message>
struct KindTag {
    using type = Message;
};

// Calls visit(KindTag<Message>{}) for every kind, in the order of AllMessages.
template <class Visit>
constexpr void forEachKind(Visit&& visit);

// The kind of a received packet: nothing when the code is unknown (negative
// or beyond the last kind) or the packet is too short for its kind.
std::optional<MessageType> peekType(const uint8_t* bytes, std::size_t size);

// The complete image of exactly Message::size bytes, ready to send.
template <class Message>
std::vector<uint8_t> encode(const Message& message);

// Nothing unless the packet is a complete image of this kind.
template <class Message>
std::optional<Message> decode(const uint8_t* bytes, std::size_t size);

// Decodes the packet as the kind its code names and calls handler(const
// Message&) with it; false, and the handler is not called, when the packet
// is dropped (an unknown code, or too short for its kind). The handler has to
// take every kind, so a side gives the kinds it does not act on a catch-all
// that drops them.
template <class Handler>
bool dispatch(const uint8_t* bytes, std::size_t size, Handler&& handler);

template <class Handler>
bool dispatch(const std::vector<uint8_t>& packet, Handler&& handler)
{
    return dispatch(packet.data(), packet.size(), std::forward<Handler>(handler));
}

// One handler made of several lambdas, one for each kind a side acts on, for
// dispatch: Handlers{[](const Quit&) {...}, [](const auto&) {}}.
template <class... Calls>
struct Handlers : Calls... {
    using Calls::operator()...;
};
template <class... Calls>
Handlers(Calls...) -> Handlers<Calls...>;

// --- What the templates above are made of ----------------------------------

namespace detail {

template <class Message, class... Messages>
constexpr bool listed(MessageTypes<Messages...>)
{
    return (std::is_same_v<Message, Messages> || ...);
}

template <class Message>
constexpr bool isMessage = listed<Message>(AllMessages{});

template <class Visit, class... Messages>
constexpr void visitKinds(MessageTypes<Messages...>, Visit& visit)
{
    (visit(KindTag<Messages>{}), ...);
}

template <class Message, class Visit>
constexpr void forEachField(Visit&& visit)
{
    std::apply([&](const auto&... field) { (visit(field), ...); }, Message::fields());
}

constexpr std::size_t wordBytes = 4;

constexpr std::size_t roundUpToWord(std::size_t offset) { return (offset + wordBytes - 1) / wordBytes * wordBytes; }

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

inline uint32_t readUint32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Truncation toward zero that stays defined for NaN and out-of-range values,
// which a plain cast is not.
int32_t truncateToInt32(float value);

class ImageWriter {
public:
    ImageWriter(MessageType type, std::size_t size);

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

    template <class Message>
    void put(const Message& message, const wire::Name<Message>& field)
    {
        name(message.*field.member);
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
    void word(uint32_t value);
    void name(const std::string& text);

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

    template <class Message>
    void take(Message& message, const wire::Name<Message>& field)
    {
        message.*field.member = name();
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
    std::string name();

    const uint8_t* bytes_;
    std::size_t offset_ = headerSize;
};

// Reads a packet already known to be a whole image of this kind.
template <class Message>
Message read(const uint8_t* bytes)
{
    ImageReader in(bytes);
    Message message;
    forEachField<Message>([&](const auto& field) { in.take(message, field); });
    return message;
}

template <class Message, class Handler>
bool deliver(MessageType type, const uint8_t* bytes, Handler& handler)
{
    static_assert(
        std::is_invocable_v<Handler&, const Message&>,
        "the handler takes no message of this kind: name the kind, or give it a catch-all for the kinds it drops");
    if (type != Message::kind)
        return false;
    const Message message = read<Message>(bytes);
    handler(message);
    return true;
}

template <class Handler, class... Messages>
bool dispatchAmong(MessageTypes<Messages...>, MessageType type, const uint8_t* bytes, Handler& handler)
{
    return (deliver<Messages>(type, bytes, handler) || ...);
}

} // namespace detail

template <class Visit>
constexpr void forEachKind(Visit&& visit)
{
    detail::visitKinds(AllMessages{}, visit);
}

template <class Message>
std::vector<uint8_t> encode(const Message& message)
{
    static_assert(detail::isMessage<Message>, "not a kind of AllMessages");
    detail::ImageWriter out(Message::kind, Message::size);
    detail::forEachField<Message>([&](const auto& field) { out.put(message, field); });
    return out.finish();
}

template <class Message>
std::optional<Message> decode(const uint8_t* bytes, std::size_t size)
{
    static_assert(detail::isMessage<Message>, "not a kind of AllMessages");
    if (peekType(bytes, size) != Message::kind)
        return std::nullopt;
    return detail::read<Message>(bytes);
}

template <class Handler>
bool dispatch(const uint8_t* bytes, std::size_t size, Handler&& handler)
{
    const std::optional<MessageType> type = peekType(bytes, size);
    return type && detail::dispatchAmong(AllMessages{}, *type, bytes, handler);
}

} // namespace duel
