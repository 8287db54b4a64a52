// Byte images of the duel messages: every kind against an image written out by
// hand (sizes, offsets, little-endian values), decoding and dispatching back,
// the bytes a receiver must not read, packets that must be dropped, names, flags and the
// fields that travel as whole numbers. Packets are decoded from heap buffers
// of exactly their length, so AddressSanitizer catches any read past the end.

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <vector>

#include "duel/Messages.h"

using namespace duel;

namespace {

using Bytes = std::vector<uint8_t>;

// Fields that stand for a member of the message (not padding or a reserved word).
template <class Field, class = void>
constexpr bool hasMember = false;
template <class Field>
constexpr bool hasMember<Field, std::void_t<decltype(&Field::member)>> = true;

// A received packet: a heap block of exactly the packet's length.
class Packet {
public:
    explicit Packet(const Bytes& bytes, std::size_t length) : size_(length), data_(new uint8_t[length])
    {
        std::memcpy(data_.get(), bytes.data(), length);
    }
    explicit Packet(const Bytes& bytes) : Packet(bytes, bytes.size()) {}

    const uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    std::unique_ptr<uint8_t[]> data_;
};

// Tag "KRVN", then the code as a little-endian int32, then the body.
Bytes image(uint8_t code, const Bytes& body)
{
    Bytes bytes = {0x4B, 0x52, 0x56, 0x4E, code, 0x00, 0x00, 0x00};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Member by member along the kind's layout, so one comparison serves every kind.
template <class Message, class Field>
bool sameMember(const Message& a, const Message& b, const Field& field)
{
    if constexpr (hasMember<Field>)
        return a.*field.member == b.*field.member;
    else
        return true;
}

template <class Message>
bool sameFields(const Message& a, const Message& b)
{
    return std::apply([&](const auto&... field) { return (sameMember(a, b, field) && ... && true); },
                      Message::fields());
}

// What dispatch handed over, as the handler saw it.
struct Delivery {
    int calls = 0;
    std::optional<MessageType> kind;
    Bytes reencoded;
};

Delivery dispatched(const Packet& packet, bool* result = nullptr)
{
    Delivery delivery;
    const bool handed = dispatch(packet.data(), packet.size(), [&](const auto& message) {
        ++delivery.calls;
        delivery.kind = std::decay_t<decltype(message)>::kind;
        delivery.reencoded = encode(message);
    });
    if (result)
        *result = handed;
    return delivery;
}

struct KindCase {
    const char* name;
    MessageType type;
    Bytes encoded;                   // encode() of the sample, which has a distinct value in every field
    Bytes expected;                  // the same image, by hand
    std::vector<std::size_t> unread; // padding, reserved and after-name bytes
    // decode<T> then encode again; nothing when decode drops the packet.
    // With a distinct value in every field of the hand-written images,
    // getting the same bytes back shows every field was read from its own
    // offset.
    std::function<std::optional<Bytes>(const Packet&)> reencode;
    // decode<T> gives back the sample, member by member.
    std::function<bool(const Packet&)> givesSample;
};

template <class Message>
KindCase row(const char* name, const Message& sample, Bytes expected, std::vector<std::size_t> unread)
{
    return {name,
            Message::kind,
            encode(sample),
            std::move(expected),
            std::move(unread),
            [](const Packet& packet) -> std::optional<Bytes> {
                const std::optional<Message> message = decode<Message>(packet.data(), packet.size());
                if (!message)
                    return std::nullopt;
                return encode(*message);
            },
            [sample](const Packet& packet) {
                const std::optional<Message> message = decode<Message>(packet.data(), packet.size());
                return message && sameFields(*message, sample);
            }};
}

// The images were written down from what the game sent before its messages
// became one list of kinds; peers of that build must still read every byte.
const std::vector<KindCase>& kindCases()
{
    static const std::vector<KindCase> cases = {
        row("ShipState", ShipState{1.0f, -2.5f, 90.0f, 0.5f, -90.0f, 2.0f, 0.25f, true},
            image(0, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0, 0x00, 0x00, 0xB4, 0x42, 0x00, 0x00, 0x00, 0x3F,
                      0x00, 0x00, 0xB4, 0xC2, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3E, 0x01, 0x00, 0x00, 0x00}),
            {37, 38, 39}),
        row("JoinRequest", JoinRequest{"Ann"}, image(1, {'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
            {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}),
        row("JoinAccept", JoinAccept{"Host"}, image(2, {'H', 'o', 's', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
            {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}),
        row("RoundGo", RoundGo{299.0f, -2.0f},
            image(3, {0x2B, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}), {16, 17, 18, 19}),
        row("AsteroidSpawn", AsteroidSpawn{0x01020304, 7, 26.0f, 100.0f, -100.0f, 45.0f, 12.5f, 180.0f},
            image(4, {0x04, 0x03, 0x02, 0x01, 0x07, 0x00, 0x00, 0x00, 0x1A, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC8, 0x42,
                      0x00, 0x00, 0xC8, 0xC2, 0x00, 0x00, 0x34, 0x42, 0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x34, 0x43}),
            {}),
        row("AsteroidHit", AsteroidHit{-2, true}, image(5, {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}),
            {13, 14, 15}),
        row("Quit", Quit{}, image(6, {}), {}),
        row("BulletFired", BulletFired{123456, -1.5f, 3.0f, 250.0f, 300.0f},
            image(7, {0x40, 0xE2, 0x01, 0x00, 0x00, 0x00, 0xC0, 0xBF, 0x00, 0x00,
                      0x40, 0x40, 0x00, 0x00, 0x7A, 0x43, 0x00, 0x00, 0x96, 0x43}),
            {}),
        row("Unfire", Unfire{7}, image(8, {0x07, 0x00, 0x00, 0x00}), {}),
        row("ShipHit", ShipHit{-2, 1.0f, -4.0f, 90.0f, 0.5f, false, true},
            image(9, {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0xC0,
                      0x00, 0x00, 0xB4, 0x42, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x01, 0x00, 0x00}),
            {30, 31}),
        row("Restart", Restart{}, image(10, {}), {}),
        row("ShipDied", ShipDied{true}, image(11, {0x01, 0x00, 0x00, 0x00}), {9, 10, 11}),
        row("ShipRespawn", ShipRespawn{true, 300.0f, -369.0f},
            image(12, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x96, 0x43, 0x00, 0x80, 0xB8, 0xC3}), {9, 10, 11}),
        row("Scores", Scores{7, -2}, image(13, {0x07, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}), {}),
        row("MatchOver", MatchOver{false}, image(14, {0x00, 0x00, 0x00, 0x00}), {9, 10, 11}),
        row("Replaced", Replaced{}, image(15, {}), {}),
    };
    return cases;
}

// A kind added to the list of all kinds needs its row above.
TEST(DuelMessageKinds, EveryKindHasItsRow)
{
    std::vector<MessageType> listed;
    forEachKind([&](auto kind) { listed.push_back(decltype(kind)::type::kind); });
    std::vector<MessageType> rows;
    for (const KindCase& kind : kindCases())
        rows.push_back(kind.type);
    EXPECT_EQ(listed, rows);
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(MessageType::COUNT));
}

// A failure names the kind rather than dumping the case's bytes.
void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.name; }

class DuelMessageKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(DuelMessageKind, EncodesToTheHandWrittenImage)
{
    const KindCase& kind = GetParam();
    EXPECT_EQ(kind.expected.size(), messageSize(kind.type));
    EXPECT_EQ(kind.encoded, kind.expected);
}

TEST_P(DuelMessageKind, DecodesTheHandWrittenImageToTheSample)
{
    const KindCase& kind = GetParam();
    const Packet packet(kind.expected);
    EXPECT_EQ(peekType(packet.data(), packet.size()), kind.type);
    EXPECT_EQ(kind.reencode(packet), kind.expected);
    EXPECT_TRUE(kind.givesSample(packet));
}

// The one handler call for the image is of its own kind, with its contents.
TEST_P(DuelMessageKind, IsDispatchedToItsOwnHandlerOnce)
{
    const KindCase& kind = GetParam();
    bool handed = false;
    const Delivery delivery = dispatched(Packet(kind.expected), &handed);
    EXPECT_TRUE(handed);
    EXPECT_EQ(delivery.calls, 1);
    EXPECT_EQ(delivery.kind, kind.type);
    EXPECT_EQ(delivery.reencoded, kind.expected);
}

// The tag, padding, the reserved word, bytes after a name's terminator and
// anything past the kind's size are not part of the message.
TEST_P(DuelMessageKind, IgnoresUnreadBytesAndBytesPastItsSize)
{
    const KindCase& kind = GetParam();
    Bytes bytes = kind.expected;
    for (std::size_t offset : {0, 1, 2, 3})
        bytes[offset] = 0xA5;
    for (std::size_t offset : kind.unread)
        bytes[offset] = 0xA5;
    bytes.insert(bytes.end(), {0x5A, 0x5A, 0x5A, 0x5A});
    const Packet packet(bytes);
    EXPECT_EQ(peekType(packet.data(), packet.size()), kind.type);
    EXPECT_EQ(kind.reencode(packet), kind.expected);
    EXPECT_EQ(dispatched(packet).reencoded, kind.expected);
}

// Cut at every length short of the whole image, the packet is dropped by the
// decoder and by dispatch alike, and read no further than it reaches.
TEST_P(DuelMessageKind, DropsEveryShorterPacket)
{
    const KindCase& kind = GetParam();
    for (std::size_t length = 0; length < kind.expected.size(); ++length) {
        const Packet packet(kind.expected, length);
        EXPECT_EQ(peekType(packet.data(), packet.size()), std::nullopt) << "length " << length;
        EXPECT_EQ(kind.reencode(packet), std::nullopt) << "length " << length;
        bool handed = true;
        EXPECT_EQ(dispatched(packet, &handed).calls, 0) << "length " << length;
        EXPECT_FALSE(handed) << "length " << length;
    }
}

// Even when long enough, another kind's image is never decoded as this kind.
TEST_P(DuelMessageKind, IsNotTakenForAnyOtherKind)
{
    const KindCase& kind = GetParam();
    Bytes bytes = kind.expected;
    bytes.resize(40, 0);
    const Packet packet(bytes);
    for (const KindCase& other : kindCases()) {
        if (other.type == kind.type)
            continue;
        EXPECT_EQ(other.reencode(packet), std::nullopt) << other.name;
    }
}

INSTANTIATE_TEST_SUITE_P(DuelMessage, DuelMessageKind, ::testing::ValuesIn(kindCases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// Codes outside 0..15, including ones whose low byte alone would name a kind.
TEST(DuelMessageCodes, UnknownAndNegativeCodesAreIgnored)
{
    const std::vector<Bytes> codes = {
        {0x10, 0x00, 0x00, 0x00}, // 16
        {0xFF, 0x00, 0x00, 0x00}, // 255
        {0x00, 0x01, 0x00, 0x00}, // 256
        {0x0E, 0x00, 0x00, 0x01}, // 0x0100000E
        {0xFF, 0xFF, 0xFF, 0x7F}, // largest int32
        {0xFF, 0xFF, 0xFF, 0xFF}, // -1
        {0xFE, 0xFF, 0xFF, 0xFF}, // -2
        {0x00, 0x00, 0x00, 0x80}, // smallest int32
    };
    for (const Bytes& code : codes) {
        Bytes bytes = {0x4B, 0x52, 0x56, 0x4E};
        bytes.insert(bytes.end(), code.begin(), code.end());
        bytes.resize(40, 0);
        const Packet packet(bytes);
        EXPECT_EQ(peekType(packet.data(), packet.size()), std::nullopt) << int(code[0]);
        for (const KindCase& kind : kindCases())
            EXPECT_EQ(kind.reencode(packet), std::nullopt) << kind.name;
        bool handed = true;
        EXPECT_EQ(dispatched(packet, &handed).calls, 0) << int(code[0]);
        EXPECT_FALSE(handed) << int(code[0]);
    }
}

Bytes nameField(const Bytes& image) { return Bytes(image.begin() + 8, image.begin() + 24); }

TEST(DuelMessageNames, FitIntoFifteenCharactersAndATerminator)
{
    struct Case {
        std::string name;
        Bytes field;
        std::string received;
    };
    const std::vector<Case> cases = {
        {"", Bytes(16, 0), ""},
        {"ABCDEFGHIJKLMNO",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0},
         "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMNOP",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0},
         "ABCDEFGHIJKLMNO"},
        {"A name far too long for the field",
         {'A', ' ', 'n', 'a', 'm', 'e', ' ', 'f', 'a', 'r', ' ', 't', 'o', 'o', ' ', 0},
         "A name far too "},
    };
    for (const Case& c : cases) {
        const Bytes request = encode(JoinRequest{c.name});
        const Bytes accept = encode(JoinAccept{c.name});
        EXPECT_EQ(nameField(request), c.field) << c.name;
        EXPECT_EQ(nameField(accept), c.field) << c.name;
        const Packet requestPacket(request);
        const Packet acceptPacket(accept);
        EXPECT_EQ(decode<JoinRequest>(requestPacket.data(), requestPacket.size()).value().name, c.received);
        EXPECT_EQ(decode<JoinAccept>(acceptPacket.data(), acceptPacket.size()).value().name, c.received);
    }
}

// A name holding a NUL goes out as a C string of it reads: what follows the
// NUL must not reach the peer hidden in the field.
TEST(DuelMessageNames, AreCutAtTheirFirstNul)
{
    struct Case {
        std::string name;
        Bytes field;
    };
    const std::vector<Case> cases = {
        {std::string("Ann\0Bob", 7), {'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {std::string("\0Hidden", 7), Bytes(16, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameField(encode(JoinRequest{c.name})), c.field);
        EXPECT_EQ(nameField(encode(JoinAccept{c.name})), c.field);
    }
}

TEST(DuelMessageNames, FieldWithoutTerminatorIsCutAtFifteen)
{
    const Bytes field = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
    const Packet request(image(1, field));
    const Packet accept(image(2, field));
    EXPECT_EQ(decode<JoinRequest>(request.data(), request.size()).value().name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(decode<JoinAccept>(accept.data(), accept.size()).value().name, "ABCDEFGHIJKLMNO");
}

// Flags are written 0 or 1 but any byte other than 0 reads as true.
TEST(DuelMessageFlags, AnyNonZeroByteIsTrue)
{
    using Flag = bool (*)(const Packet&);
    struct Case {
        const char* name;
        Bytes image; // every flag false
        std::size_t offset;
        Flag flag;
    };
    const std::vector<Case> cases = {
        {"ShipState.thrusting", encode(ShipState{}), 36,
         [](const Packet& p) { return decode<ShipState>(p.data(), p.size()).value().thrusting; }},
        {"AsteroidHit.byReceiver", encode(AsteroidHit{}), 12,
         [](const Packet& p) { return decode<AsteroidHit>(p.data(), p.size()).value().byReceiver; }},
        {"ShipHit.receiverHit", encode(ShipHit{}), 28,
         [](const Packet& p) { return decode<ShipHit>(p.data(), p.size()).value().receiverHit; }},
        {"ShipHit.shipsTouched", encode(ShipHit{}), 29,
         [](const Packet& p) { return decode<ShipHit>(p.data(), p.size()).value().shipsTouched; }},
        {"ShipDied.receiver", encode(ShipDied{}), 8,
         [](const Packet& p) { return decode<ShipDied>(p.data(), p.size()).value().receiver; }},
        {"ShipRespawn.receiver", encode(ShipRespawn{}), 8,
         [](const Packet& p) { return decode<ShipRespawn>(p.data(), p.size()).value().receiver; }},
        {"MatchOver.receiver", encode(MatchOver{}), 8,
         [](const Packet& p) { return decode<MatchOver>(p.data(), p.size()).value().receiver; }},
    };
    for (const Case& c : cases) {
        for (uint8_t value : {0x00, 0x01, 0x02, 0x80, 0xFF}) {
            Bytes bytes = c.image;
            bytes[c.offset] = value;
            EXPECT_EQ(c.flag(Packet(bytes)), value != 0) << c.name << " byte " << int(value);
        }
    }
}

// RoundGo's position and AsteroidSpawn's half size travel as int32, truncated
// toward zero; values no int32 can hold are clamped instead of overflowing.
TEST(DuelMessageWholeNumbers, TruncateTowardZero)
{
    struct Case {
        float value;
        Bytes wire;
        float received;
    };
    const std::vector<Case> cases = {
        {299.9f, {0x2B, 0x01, 0x00, 0x00}, 299.0f},       {-0.7f, {0x00, 0x00, 0x00, 0x00}, 0.0f},
        {-299.9f, {0xD5, 0xFE, 0xFF, 0xFF}, -299.0f},     {511.5f, {0xFF, 0x01, 0x00, 0x00}, 511.0f},
        {26.0f, {0x1A, 0x00, 0x00, 0x00}, 26.0f},         {2147483520.0f, {0x80, 0xFF, 0xFF, 0x7F}, 2147483520.0f},
        {1e10f, {0xFF, 0xFF, 0xFF, 0x7F}, 2147483647.0f}, {-1e10f, {0x00, 0x00, 0x00, 0x80}, -2147483648.0f},
        {std::nanf(""), {0x00, 0x00, 0x00, 0x00}, 0.0f},
    };
    for (const Case& c : cases) {
        const Bytes roundGo = encode(RoundGo{c.value, c.value});
        EXPECT_EQ(Bytes(roundGo.begin() + 8, roundGo.begin() + 12), c.wire) << c.value;
        EXPECT_EQ(Bytes(roundGo.begin() + 12, roundGo.begin() + 16), c.wire) << c.value;
        const Packet roundGoPacket(roundGo);
        const std::optional<RoundGo> go = decode<RoundGo>(roundGoPacket.data(), roundGoPacket.size());
        EXPECT_EQ(go.value().x, c.received) << c.value;
        EXPECT_EQ(go.value().y, c.received) << c.value;

        AsteroidSpawn asteroid;
        asteroid.halfSize = c.value;
        const Bytes spawn = encode(asteroid);
        EXPECT_EQ(Bytes(spawn.begin() + 16, spawn.begin() + 20), c.wire) << c.value;
        const Packet spawnPacket(spawn);
        EXPECT_EQ(decode<AsteroidSpawn>(spawnPacket.data(), spawnPacket.size()).value().halfSize, c.received)
            << c.value;
    }
}

} // namespace
