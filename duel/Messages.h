#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The byte images of the messages that two copies of the game exchange during
// a duel, one image per network packet. Every image opens with an 8-byte
// header: a 4-byte tag ("KRVN", never read back) and the int32 message code;
// the body of each kind follows at fixed offsets. Everything is little-endian,
// written and read byte by byte, so both peers agree whatever machine they run
// on, and padding is written as 0 and never read.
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
    float angle = 0.0f; // facing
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

} // namespace duel
