#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The byte images of the messages that two copies of the game exchange during
// a duel, one image per network packet. Every image opens with an 8-byte
// header: a 4-byte tag ("KRVN", never read back) and the int32 message code;
// the body of each kind follows at fixed offsets, as its layout at the end of
// this file has it. Everything is little-endian, written and read byte by
// byte, so both peers agree whatever machine they run on, and padding is
// written as 0 and never read.
//
// Decoding is done by pure functions over the bytes received, so a receiver
// can switch on peekType and then call the decoder of that kind. A packet too
// short for its kind, or with an unknown code, decodes to nothing (the message
// is dropped) and nothing past the given size is ever read. A longer packet is
// accepted: only the first messageSize bytes are read.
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

// The sender's own ship, sent several times a second.
struct ShipState {
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f; // of travel
    float speed = 0.0f;
    float angle = 0.0f;    // facing
    float turnRate = 0.0f; // degrees per second
    float sinceHit = 0.0f; // seconds, drives the shield glow
    bool thrusting = false;
};

// Handshake: the joining player's name, answered with the host player's name.
struct JoinRequest {
    std::string name;
};

struct JoinAccept {
    std::string name;
};

// End of the round countdown: where the host holds the joining ship. The wire
// carries whole numbers, so x and y are truncated toward zero when encoded.
struct RoundGo {
    float x = 0.0f;
    float y = 0.0f;
};

// One asteroid of the host's field. halfSize travels as a whole number,
// truncated toward zero when encoded.
struct AsteroidSpawn {
    int32_t id = 0;
    int32_t texture = 0; // 0-2 big, 3-5 medium, 6-8 small images
    float halfSize = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    float speed = 0.0f;
    float angle = 0.0f;
};

// An asteroid destroyed by the host; byReceiver when the receiver's ship rammed it.
struct AsteroidHit {
    int32_t id = 0;
    bool byReceiver = false;
};

// The sender leaves the duel (header only).
struct Quit {};

// A bullet the sender's ship has just fired.
struct BulletFired {
    int32_t id = 0; // serial number within the sender's ship
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    float speed = 0.0f;
};

// Removes one of the receiver's own bullets.
struct Unfire {
    int32_t id = 0;
};

// A bullet hit a ship, or the ships touched (see the flags).
struct ShipHit {
    int32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    float speed = 0.0f;
    bool receiverHit = false;
    bool shipsTouched = false;
};

// The host restarts the match (header only).
struct Restart {};

// receiver: the receiver's ship died (false: the host's ship).
struct ShipDied {
    bool receiver = false;
};

// receiver: the receiver's ship respawns at (x, y) (false: the host's ship).
struct ShipRespawn {
    bool receiver = false;
    float x = 0.0f;
    float y = 0.0f;
};

struct Scores {
    int32_t hostFrags = 0;
    int32_t joinerFrags = 0;
};

// receiver: the receiver won.
struct MatchOver {
    bool receiver = false;
};

// The host gave the receiver's place in the match to another player who
// joined (header only); sent once, and then nothing more.
struct Replaced {};

// Each returns the complete image of exactly messageSize bytes, ready to send.
std::vector<uint8_t> encode(const ShipState& message);
std::vector<uint8_t> encode(const JoinRequest& message);
std::vector<uint8_t> encode(const JoinAccept& message);
std::vector<uint8_t> encode(const RoundGo& message);
std::vector<uint8_t> encode(const AsteroidSpawn& message);
std::vector<uint8_t> encode(const AsteroidHit& message);
std::vector<uint8_t> encode(const Quit& message);
std::vector<uint8_t> encode(const BulletFired& message);
std::vector<uint8_t> encode(const Unfire& message);
std::vector<uint8_t> encode(const ShipHit& message);
std::vector<uint8_t> encode(const Restart& message);
std::vector<uint8_t> encode(const ShipDied& message);
std::vector<uint8_t> encode(const ShipRespawn& message);
std::vector<uint8_t> encode(const Scores& message);
std::vector<uint8_t> encode(const MatchOver& message);
std::vector<uint8_t> encode(const Replaced& message);

// The kind of a received packet: nothing when the code is unknown (negative
// or beyond the last kind) or the packet is too short for its kind.
std::optional<MessageType> peekType(const uint8_t* bytes, std::size_t size);

// Each gives nothing unless the packet is a complete image of its own kind.
std::optional<ShipState> decodeShipState(const uint8_t* bytes, std::size_t size);
std::optional<JoinRequest> decodeJoinRequest(const uint8_t* bytes, std::size_t size);
std::optional<JoinAccept> decodeJoinAccept(const uint8_t* bytes, std::size_t size);
std::optional<RoundGo> decodeRoundGo(const uint8_t* bytes, std::size_t size);
std::optional<AsteroidSpawn> decodeAsteroidSpawn(const uint8_t* bytes, std::size_t size);
std::optional<AsteroidHit> decodeAsteroidHit(const uint8_t* bytes, std::size_t size);
std::optional<Quit> decodeQuit(const uint8_t* bytes, std::size_t size);
std::optional<BulletFired> decodeBulletFired(const uint8_t* bytes, std::size_t size);
std::optional<Unfire> decodeUnfire(const uint8_t* bytes, std::size_t size);
std::optional<ShipHit> decodeShipHit(const uint8_t* bytes, std::size_t size);
std::optional<Restart> decodeRestart(const uint8_t* bytes, std::size_t size);
std::optional<ShipDied> decodeShipDied(const uint8_t* bytes, std::size_t size);
std::optional<ShipRespawn> decodeShipRespawn(const uint8_t* bytes, std::size_t size);
std::optional<Scores> decodeScores(const uint8_t* bytes, std::size_t size);
std::optional<MatchOver> decodeMatchOver(const uint8_t* bytes, std::size_t size);
std::optional<Replaced> decodeReplaced(const uint8_t* bytes, std::size_t size);

// The body of each kind, field by field in wire order. The encoder and the
// decoder both follow these layouts, and the image size counted from each is
// checked against its `size` when the game is built, so a field that lands on
// the wire or drops off it by accident stops the build.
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
template <class Message>
struct Name {
    static constexpr std::size_t bytes = maxNameLength + 1;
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

// Each kind's code, its whole image size in bytes (header included), and the
// fields of its body in wire order.
template <class Message>
struct Layout;

template <>
struct Layout<ShipState> {
    static constexpr MessageType type = MessageType::ShipState;
    static constexpr std::size_t size = 40;
    static constexpr auto body = std::make_tuple(Float32{&ShipState::x}, Float32{&ShipState::y},
                                                 Float32{&ShipState::direction}, Float32{&ShipState::speed},
                                                 Float32{&ShipState::angle}, Float32{&ShipState::turnRate},
                                                 Float32{&ShipState::sinceHit}, Flag{&ShipState::thrusting}, Pad{});
};

template <>
struct Layout<JoinRequest> {
    static constexpr MessageType type = MessageType::JoinRequest;
    static constexpr std::size_t size = 24;
    static constexpr auto body = std::make_tuple(Name{&JoinRequest::name});
};

template <>
struct Layout<JoinAccept> {
    static constexpr MessageType type = MessageType::JoinAccept;
    static constexpr std::size_t size = 24;
    static constexpr auto body = std::make_tuple(Name{&JoinAccept::name});
};

template <>
struct Layout<RoundGo> {
    static constexpr MessageType type = MessageType::RoundGo;
    static constexpr std::size_t size = 20;
    static constexpr auto body = std::make_tuple(TruncatedInt32{&RoundGo::x}, TruncatedInt32{&RoundGo::y}, Reserved{});
};

template <>
struct Layout<AsteroidSpawn> {
    static constexpr MessageType type = MessageType::AsteroidSpawn;
    static constexpr std::size_t size = 40;
    static constexpr auto body = std::make_tuple(Int32{&AsteroidSpawn::id}, Int32{&AsteroidSpawn::texture},
                                                 TruncatedInt32{&AsteroidSpawn::halfSize}, Float32{&AsteroidSpawn::x},
                                                 Float32{&AsteroidSpawn::y}, Float32{&AsteroidSpawn::direction},
                                                 Float32{&AsteroidSpawn::speed}, Float32{&AsteroidSpawn::angle});
};

template <>
struct Layout<AsteroidHit> {
    static constexpr MessageType type = MessageType::AsteroidHit;
    static constexpr std::size_t size = 16;
    static constexpr auto body = std::make_tuple(Int32{&AsteroidHit::id}, Flag{&AsteroidHit::byReceiver}, Pad{});
};

template <>
struct Layout<Quit> {
    static constexpr MessageType type = MessageType::Quit;
    static constexpr std::size_t size = 8;
    static constexpr auto body = std::make_tuple();
};

template <>
struct Layout<BulletFired> {
    static constexpr MessageType type = MessageType::BulletFired;
    static constexpr std::size_t size = 28;
    static constexpr auto body = std::make_tuple(Int32{&BulletFired::id}, Float32{&BulletFired::x},
                                                 Float32{&BulletFired::y}, Float32{&BulletFired::direction},
                                                 Float32{&BulletFired::speed});
};

template <>
struct Layout<Unfire> {
    static constexpr MessageType type = MessageType::Unfire;
    static constexpr std::size_t size = 12;
    static constexpr auto body = std::make_tuple(Int32{&Unfire::id});
};

template <>
struct Layout<ShipHit> {
    static constexpr MessageType type = MessageType::ShipHit;
    static constexpr std::size_t size = 32;
    static constexpr auto body = std::make_tuple(Int32{&ShipHit::id}, Float32{&ShipHit::x}, Float32{&ShipHit::y},
                                                 Float32{&ShipHit::direction}, Float32{&ShipHit::speed},
                                                 Flag{&ShipHit::receiverHit}, Flag{&ShipHit::shipsTouched}, Pad{});
};

template <>
struct Layout<Restart> {
    static constexpr MessageType type = MessageType::Restart;
    static constexpr std::size_t size = 8;
    static constexpr auto body = std::make_tuple();
};

template <>
struct Layout<ShipDied> {
    static constexpr MessageType type = MessageType::ShipDied;
    static constexpr std::size_t size = 12;
    static constexpr auto body = std::make_tuple(Flag{&ShipDied::receiver}, Pad{});
};

template <>
struct Layout<ShipRespawn> {
    static constexpr MessageType type = MessageType::ShipRespawn;
    static constexpr std::size_t size = 20;
    static constexpr auto body = std::make_tuple(Flag{&ShipRespawn::receiver}, Pad{}, Float32{&ShipRespawn::x},
                                                 Float32{&ShipRespawn::y});
};

template <>
struct Layout<Scores> {
    static constexpr MessageType type = MessageType::Scores;
    static constexpr std::size_t size = 16;
    static constexpr auto body = std::make_tuple(Int32{&Scores::hostFrags}, Int32{&Scores::joinerFrags});
};

template <>
struct Layout<MatchOver> {
    static constexpr MessageType type = MessageType::MatchOver;
    static constexpr std::size_t size = 12;
    static constexpr auto body = std::make_tuple(Flag{&MatchOver::receiver}, Pad{});
};

template <>
struct Layout<Replaced> {
    static constexpr MessageType type = MessageType::Replaced;
    static constexpr std::size_t size = 8;
    static constexpr auto body = std::make_tuple();
};

} // namespace wire

} // namespace duel
