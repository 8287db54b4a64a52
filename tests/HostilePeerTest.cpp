#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "core/GameRandom.h"
#include "duel/DuelClient.h"
#include "duel/DuelServer.h"
#include "duel/Messages.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/NetSession.h"
#include "support/DuelLinks.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"
#include "support/RawSocket.h"

using duel::MessageType;
using platform::Clock;
using platform::Key;
using platform::Keyboard;
using platform::NetComputer;
using platform::NetSession;
using testing_support::sessionOf;
using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;
using testing_support::testLook;

namespace {

constexpr uint32_t startClock = 900000;
constexpr uint32_t frameMilliseconds = 16;
// Generous: on loopback every answer here takes a few milliseconds, also
// under the sanitizers.
constexpr auto patience = std::chrono::seconds(5);
const std::string syncChannel = "Sync";

// --- The wire format written out by hand, as a peer in another language would.

Bytes hello(const std::string& applicationId)
{
    Bytes bytes{'K', 'V', 'N', 'S', 1, static_cast<uint8_t>(applicationId.size())};
    bytes.insert(bytes.end(), applicationId.begin(), applicationId.end());
    return bytes;
}

void appendUint32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

Bytes frameHeader(uint32_t bodySize, uint8_t channelLength)
{
    Bytes bytes;
    appendUint32(bytes, bodySize);
    bytes.push_back(channelLength);
    return bytes;
}

Bytes frame(const std::string& channel, const Bytes& payload)
{
    Bytes bytes = frameHeader(static_cast<uint32_t>(1 + channel.size() + payload.size()),
                              static_cast<uint8_t>(channel.size()));
    bytes.insert(bytes.end(), channel.begin(), channel.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

Bytes gameFrame(const Bytes& payload) { return frame(DuelGame::channel, payload); }

Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// For long streams, which operator+ would copy again at every step.
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

const Bytes keepAliveFrame{1, 0, 0, 0, 0};

Bytes prefix(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// A message image with another code in its header, body left as it was.
Bytes withCode(Bytes image, int32_t code)
{
    const auto bits = static_cast<uint32_t>(code);
    for (size_t i = 0; i < 4; ++i)
        image[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
    return image;
}

// One complete image of every kind, in code order. The ShipState puts the
// opponent at (123, 456) and the JoinRequest names an intruder, so that a
// message the host should have dropped shows when it was not.
std::vector<Bytes> oneImageOfEachKind()
{
    return {
        duel::encode(duel::ShipState{123.0f, 456.0f, 10.0f, 20.0f, 30.0f, 40.0f, 0.5f, true}),
        duel::encode(duel::JoinRequest{"Intruder"}),
        duel::encode(duel::JoinAccept{"Intruder"}),
        duel::encode(duel::RoundGo{100.0f, 100.0f}),
        duel::encode(duel::AsteroidSpawn{77, 1, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}),
        duel::encode(duel::AsteroidHit{0, true}),
        duel::encode(duel::Quit{}),
        duel::encode(duel::BulletFired{1, 10.0f, 20.0f, 0.0f, 175.0f}),
        duel::encode(duel::Unfire{1}),
        duel::encode(duel::ShipHit{1, 0.0f, 0.0f, 0.0f, 0.0f, true, false}),
        duel::encode(duel::Restart{}),
        duel::encode(duel::ShipDied{false}),
        duel::encode(duel::ShipRespawn{false, 5.0f, 5.0f}),
        duel::encode(duel::Scores{9, 9}),
        duel::encode(duel::MatchOver{true}),
        duel::encode(duel::Replaced{}),
    };
}

// The resident memory of this process in kilobytes.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return -1;
}

// A hand-driven peer on a plain non-blocking POSIX socket, for bytes that no
// session would ever send. It keeps what the host sends, so that the host
// never has a reason to drop it for not reading, and can cut that back into
// the host's packets on the game channel.
class RawPeer {
public:
    explicit RawPeer(uint16_t port, int receiveBufferSize = 0)
        : fd_(testing_support::connectRawSocket(port, receiveBufferSize))
    {
    }
    ~RawPeer() { ::close(fd_); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Writes everything, running the host while the socket is full. False
    // when the connection ended first or the bytes did not go within patience.
    bool write(const Bytes& bytes, const std::function<void()>& runHost)
    {
        const auto deadline = SteadyClock::now() + patience;
        size_t sent = 0;
        while (sent < bytes.size() && SteadyClock::now() < deadline) {
            const ssize_t result = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (result > 0) {
                sent += static_cast<size_t>(result);
                continue;
            }
            if (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            if (!readAll && ended())
                return false;
            runHost();
        }
        return sent == bytes.size();
    }

    // The host closed or reset the connection.
    bool ended()
    {
        if (readAll)
            drain();
        else
            peekForEnd();
        return ended_;
    }

    // Half-closes: the host sees the end of the stream, replies still arrive.
    void stopSending() { ::shutdown(fd_, SHUT_WR); }

    // The host's packets on the game channel so far, cut out of the stream by
    // hand; nothing when the host's hello did not come first.
    std::vector<Bytes> gamePackets()
    {
        drain();
        std::vector<Bytes> packets;
        const Bytes expected = hello(DuelGame::applicationId);
        if (received_.size() < expected.size() || prefix(received_, expected.size()) != expected)
            return packets;
        size_t at = expected.size();
        while (received_.size() - at >= 5) {
            const uint32_t body = uint32_t(received_[at]) | uint32_t(received_[at + 1]) << 8 |
                                  uint32_t(received_[at + 2]) << 16 | uint32_t(received_[at + 3]) << 24;
            if (received_.size() - at - 4 < body)
                break;
            const size_t channelLength = received_[at + 4];
            const auto channel = received_.begin() + static_cast<std::ptrdiff_t>(at + 5);
            if (std::string(channel, channel + static_cast<std::ptrdiff_t>(channelLength)) == DuelGame::channel)
                packets.emplace_back(channel + static_cast<std::ptrdiff_t>(channelLength),
                                     channel + static_cast<std::ptrdiff_t>(body - 1));
            at += 4 + body;
        }
        return packets;
    }

    // False for a peer that stops reading, to see the host drop it.
    bool readAll = true;

private:
    void drain()
    {
        uint8_t chunk[4096];
        while (!ended_) {
            const ssize_t result = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (result > 0)
                received_.insert(received_.end(), chunk, chunk + result);
            else if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            else
                ended_ = true;
        }
    }

    // Tells an end of stream or a reset without taking data off the socket.
    void peekForEnd()
    {
        uint8_t byte = 0;
        const ssize_t result = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        if (result == 0 || (result < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            ended_ = true;
    }

    int fd_;
    Bytes received_;
    bool ended_ = false;
};

// A host on a free port, driven one frame at a time with a hand-set clock,
// against raw peers that speak the wire format by hand.
class HostilePeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameRandom::seed(5);
        Clock::set(startClock);
        Keyboard::releaseAll();
        server = std::make_unique<DuelServer>(0);
        DuelGame::copyName(host().ownName, "Host");
        syncHandler = sessionOf(*server).onPacket(syncChannel, [this](const Bytes&, NetComputer&) { ++hostSyncs; });
    }

    void TearDown() override { Keyboard::releaseAll(); }

    DuelGame& host() { return server->game; }
    uint16_t port() const { return sessionOf(*server).listeningPort(); }

    // One iteration of each game's loop, then the sockets, as the real loop
    // does; without drawing, only the host's own share of the frame. What
    // the sockets brought is handed to both sides at once, so that a test
    // sees it without another frame.
    void runFrame()
    {
        Clock::advance(frameMilliseconds);
        if (!drawFrames) {
            server->tick(float(frameMilliseconds) * 0.001f);
        } else {
            const Frame frame = testing_support::currentFrame(frameMilliseconds);
            host().runFrame(frame);
            host().draw(testLook());
            if (client) {
                client->game.runFrame(frame);
                client->game.draw(testLook());
            }
        }
        NetSession::pollAll();
        server->receive();
        if (client)
            client->receive();
    }

    // Runs frames until the condition holds; false when patience runs out.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = SteadyClock::now() + patience;
        while (!done()) {
            if (SteadyClock::now() > deadline)
                return false;
            runFrame();
        }
        return true;
    }

    void send(RawPeer& raw, const Bytes& bytes)
    {
        ASSERT_TRUE(raw.write(bytes, [this] { runFrame(); })) << "the host stopped taking bytes";
    }

    // Everything the raw peer sent so far has been handled by the host: a
    // marker sent after it on the same connection has come through.
    void syncHost(RawPeer& raw)
    {
        const int before = hostSyncs;
        send(raw, frame(syncChannel, {}));
        ASSERT_TRUE(runUntil([&] { return hostSyncs > before; })) << "the marker never arrived";
    }

    // A raw peer that said a correct hello and joined as "Raw"; the match
    // with it has begun.
    std::unique_ptr<RawPeer> joinedRawPeer()
    {
        auto raw = std::make_unique<RawPeer>(port());
        send(*raw, hello(DuelGame::applicationId) + gameFrame(duel::encode(duel::JoinRequest{"Raw"})));
        EXPECT_TRUE(runUntil([&] { return host().connected && std::string(host().opponentName) == "Raw"; }));
        return raw;
    }

    // The host dropped the raw peer: its socket sees the end within patience.
    void expectDropped(RawPeer& raw)
    {
        EXPECT_TRUE(runUntil([&] { return raw.ended(); })) << "the host kept the connection";
    }

    // Whatever came before, a real joining side can still join and play:
    // both sides connected, the round begins, and after the countdown each
    // side flies and fires and the host hears the joining side's bullets.
    void expectARealPlayerCanStillJoin()
    {
        client = std::make_unique<DuelClient>();
        ASSERT_TRUE(client->join("127.0.0.1", "Joiner", port()));
        DuelGame& joiner = client->game;
        ASSERT_TRUE(runUntil([&] { return host().connected && joiner.connected; }));
        EXPECT_EQ(std::string(host().opponentName), "Joiner");
        EXPECT_EQ(std::string(joiner.opponentName), "Host");
        EXPECT_EQ(joiner.message.text(), "Round Beginning");
        EXPECT_EQ(host().message.text(), "Round Beginning");
        ASSERT_TRUE(runUntil([&] { return joiner.state == GameState::Playing; }));
        Keyboard::setDown(Key::Space, true);
        Keyboard::setDown(Key::Left, true);
        for (int i = 0; i < 30; ++i)
            runFrame();
        Keyboard::releaseAll();
        EXPECT_TRUE(runUntil([&] { return host().opponent.bullets.count() > 0; }));
        EXPECT_TRUE(host().connected);
        EXPECT_TRUE(joiner.connected);
        EXPECT_EQ(host().state, GameState::Playing);
    }

    std::unique_ptr<DuelServer> server;
    std::unique_ptr<DuelClient> client;
    platform::Connection syncHandler;
    int hostSyncs = 0;
    bool drawFrames = true;
};

} // namespace

TEST_F(HostilePeerTest, AWrongHelloEndsTheConnectionAtOnceAndJoinsNobody)
{
    const Bytes gameHello = hello(DuelGame::applicationId);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"another magic", {'K', 'V', 'N', 'X', 1, 1, 'a'}},
        {"another version", {'K', 'V', 'N', 'S', 2, 1, 'a'}},
        {"version zero", {'K', 'V', 'N', 'S', 0, 1, 'a'}},
        {"another identifier", hello("b")},
        {"a longer identifier", hello("aa")},
        {"an empty identifier", hello("")},
        {"a join request before any hello", gameFrame(duel::encode(duel::JoinRequest{"Early"}))},
        {"a keep-alive before any hello", {1, 0, 0, 0, 0}},
        {"zeros", Bytes(64, 0)},
        {"a plain-text greeting", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}},
    };
    for (const auto& wrong : cases) {
        SCOPED_TRACE(wrong.name);
        RawPeer raw(port());
        send(raw, wrong.bytes + gameFrame(duel::encode(duel::JoinRequest{"Stranger"})));
        expectDropped(raw);
        EXPECT_FALSE(host().connected);
        EXPECT_EQ(host().message.text(), "Waiting for other players.");
    }
    // Not one byte after the hello: that is a truncated hello followed by the
    // end of the stream.
    for (size_t length = 0; length < gameHello.size(); ++length) {
        SCOPED_TRACE("a hello cut after " + std::to_string(length) + " bytes");
        RawPeer raw(port());
        send(raw, prefix(gameHello, length));
        raw.stopSending();
        expectDropped(raw);
    }
    expectARealPlayerCanStillJoin();
}

// Fifty callers that never say a word while a match is on: at most sixteen
// are kept waiting at a time, the rest go at once, and five seconds of the
// game's clock later the last of them are gone too. The match never stops.
TEST_F(HostilePeerTest, MuteCallersAreCappedAndDroppedAfterFiveSecondsWhileTheMatchPlaysOn)
{
    auto player = joinedRawPeer();
    ASSERT_TRUE(runUntil([&] { return host().state == GameState::Playing; }));
    std::vector<std::unique_ptr<RawPeer>> mute;
    for (int i = 0; i < 50; ++i)
        mute.push_back(std::make_unique<RawPeer>(port()));
    const auto stillOpen = [&] {
        return std::count_if(mute.begin(), mute.end(), [](auto& raw) { return !raw->ended(); });
    };
    ASSERT_TRUE(runUntil([&] { return stillOpen() <= long(NetSession::maxAwaitingHello); }));
    const uint32_t capped = Clock::now();
    EXPECT_EQ(stillOpen(), long(NetSession::maxAwaitingHello));

    const uint32_t deadline = capped + NetSession::helloDeadlineMs;
    while (Clock::now() + frameMilliseconds < deadline - 100) {
        runFrame();
        if (Clock::now() % 1000 < frameMilliseconds)
            send(*player, keepAliveFrame);
    }
    EXPECT_EQ(stillOpen(), long(NetSession::maxAwaitingHello)) << "dropped before five seconds";
    EXPECT_TRUE(runUntil([&] { return stillOpen() == 0; }));
    EXPECT_LE(Clock::now(), deadline + 200) << "kept past five seconds of the game's clock";

    EXPECT_FALSE(player->ended());
    EXPECT_TRUE(host().connected);
    EXPECT_EQ(host().state, GameState::Playing);
    player.reset();
    expectARealPlayerCanStillJoin();
}

// Lengths over the limit and channel names longer than their frame end the
// connection, and with it the match, as soon as the bad field has arrived;
// so does a frame cut short by the end of the stream.
TEST_F(HostilePeerTest, BrokenFramingDropsThePlayerAndTheHostWaitsForTheNext)
{
    const Bytes bullet = duel::encode(duel::BulletFired{1, 10.0f, 20.0f, 0.0f, 175.0f});
    const struct {
        const char* name;
        Bytes bytes;
        bool thenStopSending;
    } cases[] = {
        {"a length one over the limit", frameHeader(4097, 4) + Bytes{'G', 'a', 'm', 'e'}, false},
        {"the largest length field", frameHeader(0xFFFFFFFF, 4), false},
        {"a length with only the top byte set", frameHeader(0x01000000, 4), false},
        {"an empty body", frameHeader(0, 0), false},
        {"a channel as long as the body", frameHeader(4, 4) + Bytes{'G', 'a', 'm', 'e'}, false},
        {"a channel far longer than the body", frameHeader(5, 255), false},
        {"a good frame, then a bad length", gameFrame(bullet) + frameHeader(9999, 4), false},
        {"a frame cut inside its length field", Bytes{28, 0}, true},
        {"a frame cut after its channel name", frameHeader(33, 4) + Bytes{'G', 'a', 'm', 'e'}, true},
        {"a frame cut one byte short", prefix(gameFrame(bullet), gameFrame(bullet).size() - 1), true},
        {"a largest frame cut in half", frameHeader(4096, 4) + Bytes{'G', 'a', 'm', 'e'} + Bytes(2000, 7), true},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        auto raw = joinedRawPeer();
        send(*raw, broken.bytes);
        if (broken.thenStopSending)
            raw->stopSending();
        expectDropped(*raw);
        EXPECT_TRUE(runUntil([&] { return !host().connected; }));
        EXPECT_EQ(host().state, GameState::Waiting);
        EXPECT_EQ(host().message.text(), "Client Quit - Waiting For Player");
    }
    expectARealPlayerCanStillJoin();
}

// Random bytes with a fixed seed, in place of the hello and after it: each
// stream breaks the hello or the first frame header, so every connection
// ends, and none of them reaches the match of the player who joined first.
TEST_F(HostilePeerTest, RandomStreamsAreAllTurnedAwayWithoutDisturbingTheMatch)
{
    auto player = joinedRawPeer();
    std::mt19937 random(20240611);
    const Bytes gameHello = hello(DuelGame::applicationId);
    for (int stream = 0; stream < 1200; ++stream) {
        Bytes bytes(8 + random() % 120);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        // The player would otherwise fall silent for longer than the host waits.
        if (stream % 100 == 0)
            send(*player, keepAliveFrame);
        const bool afterHello = stream % 2 == 1;
        RawPeer raw(port());
        send(raw, afterHello ? gameHello + bytes : bytes);
        expectDropped(raw);
        if (HasFailure())
            FAIL() << "stream " << stream << " was not turned away";
    }
    EXPECT_FALSE(player->ended());
    EXPECT_TRUE(host().connected);
    EXPECT_EQ(std::string(host().opponentName), "Raw");
    expectARealPlayerCanStillJoin();
}

// Packets in well-formed frames that the host must not act on: every kind cut
// short, unknown and negative codes, other channels, the session layer's
// reserved frames, and the kinds that only a host sends. The connection stays
// and the match goes on as if nothing had come.
TEST_F(HostilePeerTest, MalformedAndMisplacedMessagesChangeNothingAndTheConnectionStays)
{
    auto raw = joinedRawPeer();
    const std::vector<Bytes> images = oneImageOfEachKind();
    ASSERT_EQ(images.size(), static_cast<size_t>(MessageType::COUNT));
    for (size_t code = 0; code < images.size(); ++code)
        ASSERT_EQ(duel::peekType(images[code].data(), images[code].size()), static_cast<MessageType>(code));

    Bytes garbage;
    int packets = 0;
    auto add = [&](const Bytes& framed) {
        append(garbage, framed);
        ++packets;
    };
    for (const Bytes& image : images)
        for (size_t length = 0; length < image.size(); ++length)
            add(gameFrame(prefix(image, length)));
    const int32_t unknownCodes[] = {-1, -2,  -15,   std::numeric_limits<int32_t>::min(), 16,
                                    17, 255, 65536, std::numeric_limits<int32_t>::max()};
    for (int32_t code : unknownCodes)
        for (const Bytes& image : images)
            add(gameFrame(withCode(image, code)));
    const std::string otherChannels[] = {"game", "Gam", "GameX", std::string("Game\0", 5), std::string(255, 'G')};
    for (const std::string& channel : otherChannels)
        for (const Bytes& image : images)
            add(frame(channel, image));
    for (const Bytes& image : images)
        add(frame("", image)); // reserved: a session-layer frame with a payload
    for (size_t code = 0; code < images.size(); ++code)
        if (code != size_t(MessageType::ShipState) && code != size_t(MessageType::JoinRequest) &&
            code != size_t(MessageType::Quit) && code != size_t(MessageType::BulletFired))
            add(gameFrame(images[code]));
    EXPECT_GT(packets, 500);

    send(*raw, garbage);
    syncHost(*raw);
    EXPECT_FALSE(raw->ended());
    EXPECT_TRUE(host().connected);
    EXPECT_EQ(std::string(host().opponentName), "Raw");
    EXPECT_NE(host().opponent.x, 123.0f);
    EXPECT_NE(host().opponent.y, 456.0f);
    EXPECT_EQ(host().opponent.bullets.count(), 0);
    EXPECT_EQ(host().ownFrags, 0);
    EXPECT_EQ(host().opponentFrags, 0);
    EXPECT_NE(host().state, GameState::GameOver);

    // Still heard: the same bullet, whole and on its channel, now counts.
    send(*raw, gameFrame(images[size_t(MessageType::BulletFired)]));
    syncHost(*raw);
    EXPECT_EQ(host().opponent.bullets.count(), 1);
    expectARealPlayerCanStillJoin();
}

// Thousands of packets with real headers of every code (and a few beyond)
// and random bodies of random lengths, fixed seed: the NaNs, infinities and
// wild values among them never reach the opponent's ship or its bullets.
TEST_F(HostilePeerTest, RandomMessageBodiesNeverPutNonFiniteValuesIntoTheGame)
{
    auto raw = joinedRawPeer();
    std::mt19937 random(77);
    Bytes stream;
    for (int i = 0; i < 3000; ++i) {
        Bytes payload{'K', 'R', 'V', 'N'};
        appendUint32(payload, static_cast<uint32_t>(static_cast<int32_t>(random() % 19) - 2));
        const size_t bodyLength = random() % 48;
        for (size_t b = 0; b < bodyLength; ++b)
            payload.push_back(static_cast<uint8_t>(random()));
        append(stream, gameFrame(payload));
    }
    send(*raw, stream);
    syncHost(*raw);
    for (int i = 0; i < 10; ++i)
        runFrame();
    EXPECT_FALSE(raw->ended());
    const NetShip& opponent = host().opponent;
    EXPECT_TRUE(DuelGame::plausible({opponent.x, opponent.y, opponent.angle, opponent.rotationSpeed,
                                     opponent.velocity.direction, opponent.velocity.magnitude}));
    EXPECT_LE(host().opponent.bullets.count(), DuelGame::maxOpponentBullets);
    host().opponent.bullets.forEach([](Bullet& bullet) {
        EXPECT_TRUE(DuelGame::plausible({bullet.x, bullet.y, bullet.velocity.direction, bullet.velocity.magnitude}));
    });
    expectARealPlayerCanStillJoin();
}

// A name field without a terminator is cut at the longest name, however much
// follows in the packet, also when its bytes are not text; the host answers,
// and the scoreboard draws it.
TEST_F(HostilePeerTest, NamesWithoutATerminatorAreCutAndTheHostAnswers)
{
    Bytes header{'K', 'R', 'V', 'N'};
    appendUint32(header, static_cast<uint32_t>(MessageType::JoinRequest));
    const struct {
        const char* name;
        Bytes body;
        std::string expected;
    } cases[] = {
        {"a full field of letters", Bytes(16, 'N'), std::string(15, 'N')},
        {"letters to the end of the largest packet", Bytes(4091 - 8, 'L'), std::string(15, 'L')},
        {"bytes that are not text", Bytes(16, 0xFF), std::string(15, '\xFF')},
        {"control characters", Bytes(16, '\n'), std::string(15, '\n')},
    };
    for (const auto& unterminated : cases) {
        SCOPED_TRACE(unterminated.name);
        RawPeer raw(port());
        send(raw, hello(DuelGame::applicationId) + gameFrame(header + unterminated.body));
        ASSERT_TRUE(runUntil([&] { return std::string(host().opponentName) == unterminated.expected; }));
        EXPECT_TRUE(host().connected);
        for (int i = 0; i < 5; ++i)
            runFrame();
        bool accepted = false;
        for (const Bytes& packet : raw.gamePackets())
            if (auto accept = duel::decode<duel::JoinAccept>(packet.data(), packet.size()))
                accepted = accept->name == "Host";
        EXPECT_TRUE(accepted);
    }
    expectARealPlayerCanStillJoin();
}

// Floods of valid messages: the opponent's bullets stop at their cap and the
// process does not grow by more than a generous bound, join requests keep the
// field at one round's asteroids, and the flooding peer is still served. The
// memory is measured over frames without drawing: the software GL driver's
// own buffers grow with its threads' first big scenes, whatever the game does.
TEST_F(HostilePeerTest, FloodsOfValidMessagesStayWithinTheirBounds)
{
    auto raw = joinedRawPeer();
    drawFrames = false;
    const long residentBefore = residentKilobytes();
    ASSERT_GT(residentBefore, 0);
    int mostBullets = 0;
    for (int batch = 0; batch < 50; ++batch) {
        Bytes bullets;
        for (int i = 0; i < 100; ++i) {
            const int id = batch * 100 + i;
            append(bullets, gameFrame(duel::encode(
                                duel::BulletFired{id, float(id % 900 - 450), float(id % 700 - 350), 0.0f, 175.0f})));
        }
        send(*raw, bullets);
        runFrame();
        mostBullets = std::max(mostBullets, host().opponent.bullets.count());
    }
    syncHost(*raw);
    mostBullets = std::max(mostBullets, host().opponent.bullets.count());
    EXPECT_EQ(mostBullets, DuelGame::maxOpponentBullets);
    EXPECT_LT(residentKilobytes() - residentBefore, 50 * 1024);
    drawFrames = true;
    for (int i = 0; i < 10; ++i)
        runFrame();

    Bytes joins;
    for (int i = 0; i < 2000; ++i)
        append(joins, gameFrame(duel::encode(duel::JoinRequest{"Raw"})));
    send(*raw, joins);
    syncHost(*raw);
    EXPECT_LE(host().asteroids.asteroids.count(), 3);
    EXPECT_EQ(host().opponent.bullets.count(), 0);

    Bytes states;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 5000; ++i)
        append(states, gameFrame(duel::encode(duel::ShipState{i % 2 ? nan : inf, -inf, nan, inf, 0, 0, 0, true})));
    send(*raw, states);
    syncHost(*raw);
    EXPECT_TRUE(std::isfinite(host().opponent.x));
    EXPECT_FALSE(raw->ended());
    EXPECT_TRUE(host().connected);
    expectARealPlayerCanStillJoin();
}

// A player who floods join requests and never reads the answers cannot make
// the host queue them for ever: once the connection's queue is full, the
// host drops that player and waits for the next.
TEST_F(HostilePeerTest, APlayerThatNeverReadsIsDroppedOnceItsQueueIsFull)
{
    RawPeer raw(port(), 4096);
    raw.readAll = false;
    send(raw, hello(DuelGame::applicationId));
    const Bytes join = gameFrame(duel::encode(duel::JoinRequest{"Deaf"}));
    Bytes joins;
    for (int i = 0; i < 500; ++i)
        append(joins, join);
    bool dropped = false;
    for (int batch = 0; batch < 200 && !dropped; ++batch) {
        dropped = !raw.write(joins, [this] { runFrame(); });
        runFrame();
        dropped = dropped || raw.ended();
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(runUntil([&] { return !host().connected; }));
    EXPECT_EQ(host().message.text(), "Client Quit - Waiting For Player");
    expectARealPlayerCanStillJoin();
}

namespace {

// How many lines of the output start with the prefix.
int linesStartingWith(const std::string& output, const std::string& prefix)
{
    int count = 0;
    for (size_t at = 0; at < output.size();) {
        const size_t end = output.find('\n', at);
        count += output.compare(at, prefix.size(), prefix) == 0;
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return count;
}

// The lines of a kind the output stands for: those shown and those summed up.
long linesOfKind(const std::string& output, const std::string& kind, const std::string& prefix)
{
    long count = linesStartingWith(output, prefix);
    const std::string tail = " more \"" + kind + "\" lines left out)";
    for (size_t at = output.find('('); at != std::string::npos; at = output.find('(', at + 1)) {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            count += std::stol(line.substr(1));
    }
    return count;
}

} // namespace

// A thousand callers that greet and then only keep alive would use up the
// host's file handles: every caller but the player counts towards one cap,
// a new one pushes out those heard from longest ago, the player joins past
// them and more callers never push the player out.
TEST_F(HostilePeerTest, GreetedCallersAreCappedTheIdlestGoFirstAndThePlayerStaysIn)
{
    const size_t limit = NetSession::callerLimit();
    ASSERT_EQ(limit, NetSession::maxCallers) << "the test runs with at least 128 file handles";
    std::vector<std::unique_ptr<RawPeer>> early, late, more;
    const auto greet = [&](std::vector<std::unique_ptr<RawPeer>>& callers, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            callers.push_back(std::make_unique<RawPeer>(port()));
            send(*callers.back(), hello(DuelGame::applicationId));
            syncHost(*callers.back());
        }
    };
    const auto ended = [](std::vector<std::unique_ptr<RawPeer>>& callers, size_t from, size_t to) {
        size_t count = 0;
        for (size_t i = from; i < to; ++i)
            count += callers[i]->ended();
        return count;
    };
    greet(early, 10);
    greet(late, limit - 10);
    EXPECT_EQ(sessionOf(*server).connectionCount(), limit);
    for (size_t i = 0; i < 5; ++i)
        syncHost(*early[i]); // heard again, after every later caller
    greet(more, 7);
    ASSERT_TRUE(runUntil([&] { return ended(early, 5, 10) + ended(late, 0, 2) == 7; }));
    EXPECT_EQ(ended(early, 5, 10), 5u) << "the five heard from longest ago go first";
    EXPECT_EQ(ended(early, 0, 5), 0u) << "those heard again stay";
    EXPECT_EQ(ended(more, 0, 7), 0u) << "the newest stay";
    EXPECT_EQ(sessionOf(*server).connectionCount(), limit);

    expectARealPlayerCanStillJoin();
    std::vector<std::unique_ptr<RawPeer>> flood;
    for (int i = 0; i < 60; ++i)
        flood.push_back(std::make_unique<RawPeer>(port()));
    ASSERT_TRUE(runUntil([&] { return ended(flood, 0, 60) >= 60 - limit; }));
    EXPECT_EQ(sessionOf(*server).connectionCount(), limit + 1) << "the callers and the player";
    EXPECT_TRUE(client->game.connected);
    EXPECT_TRUE(host().connected);
    EXPECT_EQ(std::string(host().opponentName), "Joiner");
}

// Fewer file handles, fewer callers: half of what is left beyond the reserve.
TEST(NetSessionCallers, TheCapLeavesHandlesInReserveUnderALowFileLimit)
{
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    const struct {
        rlim_t files;
        size_t callers;
    } cases[] = {{1024, 32}, {128, 32}, {100, 18}, {66, 1}, {40, 1}};
    for (const auto& c : cases) {
        if (c.files > before.rlim_max)
            continue;
        rlimit lowered = before;
        lowered.rlim_cur = c.files;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        EXPECT_EQ(NetSession::callerLimit(), c.callers) << c.files << " files";
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
}

// A host that sends asteroid after asteroid cannot make the joining side
// hold more than the cap, nor write a console line for each: a few, then
// one that says how many more there were. A Restart clears the field, and
// asteroids are taken again.
TEST_F(HostilePeerTest, AHostilesHostsAsteroidsStopAtTheCapAndTheConsoleSumsThemUp)
{
    NetSession hostile(DuelGame::applicationId);
    hostile.startListening(0);
    NetComputer joiner;
    auto joins = hostile.onPacket(DuelGame::channel, [&](const Bytes& packet, NetComputer& from) {
        if (duel::peekType(packet.data(), packet.size()) == MessageType::JoinRequest)
            joiner = from;
    });
    client = std::make_unique<DuelClient>();
    int marks = 0;
    auto marker = sessionOf(*client).onPacket(syncChannel, [&](const Bytes&, NetComputer&) { ++marks; });
    const auto sync = [&] {
        const int before = marks;
        joiner.send(syncChannel, {});
        ASSERT_TRUE(runUntil([&] { return marks > before; }));
    };
    ASSERT_TRUE(client->join("127.0.0.1", "Joiner", hostile.listeningPort()));
    ASSERT_TRUE(runUntil([&] { return joiner.isConnected(); }));
    joiner.send(DuelGame::channel, duel::encode(duel::JoinAccept{"Hostile"}));
    sync();
    testing::internal::CaptureStdout();
    const uint32_t floodStart = Clock::now();
    for (int batch = 0; batch < 10; ++batch) {
        for (int i = 0; i < 400; ++i) {
            const int id = batch * 400 + i;
            joiner.send(DuelGame::channel, duel::encode(duel::AsteroidSpawn{id, 0, 50.0f, float(id % 900 - 450),
                                                                            float(id % 700 - 350), 0, 0, 0}));
        }
        sync();
    }
    EXPECT_EQ(client->game.asteroids.asteroids.count(), DuelGame::maxReceivedAsteroids);
    ASSERT_TRUE(runUntil([&] { return Clock::now() - floodStart > 1000 + 2 * frameMilliseconds; }));
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_LT(Clock::now() - floodStart, 2000u) << "the flood took more than a second of the frame clock";
    std::string expected;
    for (int id = 0; id < DuelGame::repeatedLinesPerSecond; ++id)
        expected += "Asteroid: " + std::to_string(id) + "\n";
    expected += "(" + std::to_string(DuelGame::maxReceivedAsteroids - DuelGame::repeatedLinesPerSecond) +
                " more \"Asteroid\" lines left out)\n";
    EXPECT_EQ(output, expected);

    joiner.send(DuelGame::channel, duel::encode(duel::Restart{}));
    joiner.send(DuelGame::channel, duel::encode(duel::AsteroidSpawn{0, 0, 50.0f, 10.0f, 10.0f, 0, 0, 0}));
    sync();
    EXPECT_EQ(client->game.asteroids.asteroids.count(), 1);
    EXPECT_TRUE(client->game.connected);
}

// Two callers flooding join requests in turn, within one second: each takes
// the place once, the player first and then the other, and every later
// takeover in that second is refused; a second on, a caller may take it
// again. A join restarts the round, and the console shows a few of its
// lines a second and sums up the rest, so that it stays a few hundred bytes.
TEST_F(HostilePeerTest, AFloodOfJoinRequestsTakesThePlaceAtMostOnceASecondPerCaller)
{
    testing::internal::CaptureStdout();
    client = std::make_unique<DuelClient>();
    ASSERT_TRUE(client->join("127.0.0.1", "Joiner", port()));
    ASSERT_TRUE(runUntil([&] { return host().connected && std::string(host().opponentName) == "Joiner"; }));
    const uint32_t floodStart = Clock::now();
    RawPeer first(port()), second(port());
    const auto flood = [&](RawPeer& raw, const std::string& name, bool greet) {
        Bytes requests = greet ? hello(DuelGame::applicationId) : Bytes{};
        for (int i = 0; i < 500; ++i)
            append(requests, gameFrame(duel::encode(duel::JoinRequest{name})));
        send(raw, requests);
        syncHost(raw);
    };
    const auto count = [](RawPeer& raw, MessageType type) {
        int found = 0;
        for (const Bytes& packet : raw.gamePackets())
            found += duel::peekType(packet.data(), packet.size()) == type;
        return found;
    };
    flood(first, "First", true);
    EXPECT_EQ(std::string(host().opponentName), "First");
    ASSERT_TRUE(runUntil([&] { return !client->game.running; })) << "the player was told of the takeover";
    flood(second, "Second", true);
    EXPECT_EQ(std::string(host().opponentName), "Second");
    flood(first, "First", false);
    EXPECT_EQ(std::string(host().opponentName), "Second") << "First took the place twice in a second";
    ASSERT_LT(Clock::now() - floodStart, DuelServer::takeoverIntervalMs);
    EXPECT_EQ(count(first, MessageType::JoinAccept), 500);
    EXPECT_EQ(count(first, MessageType::Replaced), 1);
    EXPECT_EQ(count(second, MessageType::Replaced), 0);

    Clock::advance(DuelServer::takeoverIntervalMs);
    send(first, gameFrame(duel::encode(duel::JoinRequest{"First"})));
    syncHost(first);
    EXPECT_EQ(std::string(host().opponentName), "First") << "a second on, the place may be taken again";
    EXPECT_EQ(count(second, MessageType::Replaced), 1);
    for (int i = 0; i < 70; ++i)
        runFrame(); // past the last second of lines
    const std::string output = testing::internal::GetCapturedStdout();
    const long joinsAccepted = 1 + 500 + 500 + 1;
    // Three asteroids a round, and the first round's three as the player received them.
    EXPECT_EQ(linesOfKind(output, "Asteroid", "Asteroid: "), 3 * joinsAccepted + 3);
    EXPECT_LE(linesStartingWith(output, "Asteroid: "), 3 * DuelGame::repeatedLinesPerSecond);
    EXPECT_LT(output.size(), 1000u) << output;
}
