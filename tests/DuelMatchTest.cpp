/*
 * Plays the two-player duel between a real host and a real joining side in one process, over
 * loopback connections, and checks what each side ends up believing. Messages travel
 * asynchronously, so a test either polls until a side reaches a state or sends a marker behind the
 * messages and waits for it before checking. Clock, random seed and keyboard are global and shared
 * by both sides, which is why they are reset before each test and driven by hand. The last test
 * plays a whole scripted match twice and compares the outcomes.
 */
#include <GL/gl.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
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
#include "support/Polling.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using platform::NetComputer;
using platform::NetSession;
using testing_support::deliverUntil;
using testing_support::peerOf;
using testing_support::pollUntil;
using testing_support::sessionOf;
using Packet = std::vector<uint8_t>;

namespace {

constexpr uint32_t startClock = 700000;
// Markers travel on their own channel, so handlers listening on the duel channel do not see them
// and a test can still count duel messages exactly.
const std::string syncChannel = "Sync";

// Counts the markers that arrive at a side; a marker sent after some
// messages on the same connection arrives after all of them.
class SyncCounter {
public:
    // The handler captures `this`, so a counter must stay where it was built. `count_` is declared
    // ahead of `connection_` and is therefore already zero when the handler is registered.
    explicit SyncCounter(DuelPeer& side)
        : side_(side),
          connection_(sessionOf(side).onPacket(syncChannel, [this](const Packet&, NetComputer&) { ++count_; }))
    {
    }

    // Sends a marker through `to`, runs the sessions until it has arrived
    // here and hands the side what came before it.
    void await(const NetComputer& to)
    {
        // The count is read before sending and compared with "greater than", so earlier markers
        // never satisfy a later wait. `to` must be this side as the other side addresses it:
        // `atJoiner` awaits through the server's peer. A timeout returns from here without calling
        // `receive()`, and the calling test carries on.
        const int before = count_;
        to.send(syncChannel, {});
        ASSERT_TRUE(pollUntil([&] { return count_ > before; })) << "the marker never arrived";
        side_.receive();
    }

private:
    // Held by reference, so a counter must not be awaited once its side has been destroyed, as
    // some tests do by resetting `client` or `server`.
    DuelPeer& side_;
    int count_ = 0;
    platform::Connection connection_;
};

// A free port: one that a session has just stopped listening on.
uint16_t unusedPort()
{
    // Port 0 lets the system choose. The number is read before the session is destroyed on return,
    // which ends the listening.
    NetSession session(DuelGame::applicationId);
    session.startListening(0);
    return session.listeningPort();
}

class DuelMatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed and start time give every test the same starting conditions, whatever ran
        // before it.
        gameRandom::seed(3);
        Clock::set(startClock);
        Keyboard::releaseAll();
    }

    void TearDown() override { Keyboard::releaseAll(); }

    // A host on a free port and a joining side, joined and with everything the
    // handshake sent delivered.
    struct Pair {
        // Members are built in declaration order, so both sides exist before the counters that
        // refer to them. The host's name is set here, ahead of `join()`, because the joiner learns
        // it during the handshake.
        Pair()
            : server(std::make_unique<DuelServer>(0)),
              client(std::make_unique<DuelClient>()),
              atHost(*server),
              atJoiner(*client)
        {
            DuelGame::copyName(server->game.ownName, "Host");
        }

        void join()
        {
            ASSERT_TRUE(client->join("127.0.0.1", "Joiner", sessionOf(*server).listeningPort()));
            // Two steps: first the host must have handled the request, and only then is a marker
            // sent to the joiner. Sent sooner, the marker could overtake replies the host had not
            // yet written, and the joiner's state would be checked too early.
            ASSERT_TRUE(deliverUntil({server.get()}, [&] { return server->game.connected; }));
            atJoiner.await(peerOf(*server));
            ASSERT_TRUE(client->game.connected);
        }

        DuelGame& host() { return server->game; }
        DuelGame& joiner() { return client->game; }

        std::unique_ptr<DuelServer> server;
        std::unique_ptr<DuelClient> client;
        SyncCounter atHost;
        SyncCounter atJoiner;
    };
};

} // namespace

TEST_F(DuelMatchTest, TheHandshakeConnectsBothSidesToTheSameRoundAtNoFragsEach)
{
    Pair pair;
    pair.join();
    for (DuelGame* side : {&pair.host(), &pair.joiner()}) {
        EXPECT_TRUE(side->connected);
        EXPECT_EQ(side->state, GameState::LevelIntro);
        EXPECT_EQ(side->message.text(), "Round Beginning");
        EXPECT_EQ(side->ownFrags, 0);
        EXPECT_EQ(side->opponentFrags, 0);
    }
    EXPECT_STREQ(pair.host().opponentName, "Joiner");
    EXPECT_STREQ(pair.joiner().opponentName, "Host");

    std::vector<std::pair<int, float>> hostField, joinerField;
    // Ids and positions are collected in iteration order, so the comparison below also requires
    // both sides to hold the asteroids in the same order.
    pair.host().asteroids.asteroids.forEach([&](Asteroid& a) { hostField.emplace_back(a.id, a.x); });
    pair.joiner().asteroids.asteroids.forEach([&](Asteroid& a) { joinerField.emplace_back(a.id, a.x); });
    EXPECT_EQ(hostField.size(), 3u);
    EXPECT_EQ(joinerField, hostField);
    // The views are crossed: each side's own ship is the other side's opponent.
    EXPECT_EQ(pair.joiner().ship.x, pair.host().opponent.x);
    EXPECT_EQ(pair.joiner().opponent.x, pair.host().ship.x);
}

TEST_F(DuelMatchTest, JoiningWhereNobodyListensFailsAndSendsNothing)
{
    DuelClient client;
    EXPECT_FALSE(client.join("127.0.0.1", "Joiner", unusedPort()));
    EXPECT_FALSE(client.game.connected);
    EXPECT_FALSE(client.link->isConnected(client.game.peer));
}

TEST_F(DuelMatchTest, AQuitFromEitherSideLeavesTheOtherWaitingWithItsMessage)
{
    {
        Pair pair;
        pair.join();
        // Sending a bare Quit leaves the joiner object and its connection alive, so the host's
        // reaction can only come from the message itself.
        pair.joiner().sendToPeer(duel::encode(duel::Quit{}));
        pair.atHost.await(peerOf(*pair.client));
        EXPECT_FALSE(pair.host().connected);
        EXPECT_EQ(pair.host().state, GameState::Waiting);
        EXPECT_EQ(pair.host().message.text(), "Client Quit - Waiting For Player");
        EXPECT_TRUE(pair.host().message.persistent);
    }
    {
        Pair pair;
        pair.join();
        pair.client.reset();
        // The joiner is gone and can send no marker, so this polls the host's state instead.
        EXPECT_TRUE(deliverUntil({pair.server.get()}, [&] { return !pair.host().connected; }))
            << "leaving the duel sends Quit";
        EXPECT_EQ(pair.host().message.text(), "Client Quit - Waiting For Player");
    }
    {
        Pair pair;
        pair.join();
        pair.server.reset();
        EXPECT_TRUE(deliverUntil({pair.client.get()}, [&] { return !pair.joiner().connected; }));
        EXPECT_EQ(pair.joiner().state, GameState::Waiting);
        EXPECT_EQ(pair.joiner().message.text(), "Server Quit\nPress Enter to quit");
        EXPECT_TRUE(pair.joiner().message.persistent);
    }
}

TEST_F(DuelMatchTest, APeerThatClosesItsConnectionWithoutQuitIsTreatedAsHavingQuit)
{
    {
        DuelServer server(0);
        // A plain session knows nothing of the duel, so destroying it closes the connection
        // without sending Quit.
        auto bare = std::make_unique<NetSession>(DuelGame::applicationId);
        NetComputer host = bare->connect("127.0.0.1", sessionOf(server).listeningPort());
        host.send(DuelGame::channel, duel::encode(duel::JoinRequest{"Ghost"}));
        ASSERT_TRUE(deliverUntil({&server}, [&] { return server.game.connected; }));
        bare.reset();
        EXPECT_TRUE(deliverUntil({&server}, [&] { return !server.game.connected; }));
        EXPECT_EQ(server.game.state, GameState::Waiting);
        EXPECT_EQ(server.game.message.text(), "Client Quit - Waiting For Player");
    }
    {
        auto bare = std::make_unique<NetSession>(DuelGame::applicationId);
        bare->startListening(0);
        // Answers any packet on the duel channel with an accept, whatever its type, which is
        // enough to make the client count itself as connected.
        auto answer = bare->onPacket(DuelGame::channel, [](const Packet&, NetComputer& from) {
            from.send(DuelGame::channel, duel::encode(duel::JoinAccept{"Ghost"}));
        });
        DuelClient client;
        ASSERT_TRUE(client.join("127.0.0.1", "Joiner", bare->listeningPort()));
        ASSERT_TRUE(deliverUntil({&client}, [&] { return client.game.connected; }));
        bare.reset();
        EXPECT_TRUE(deliverUntil({&client}, [&] { return !client.game.connected; }));
        EXPECT_EQ(client.game.state, GameState::Waiting);
        EXPECT_EQ(client.game.message.text(), "Server Quit\nPress Enter to quit");
    }
}

// The first player is told once that its place went to someone else, leaves
// its duel screen and says why; after that it hears nothing more.
TEST_F(DuelMatchTest, ASecondJoinRequestTakesOverAndTheFirstPlayerIsToldAndHearsNothingMore)
{
    Pair pair;
    pair.client->farewell = std::make_shared<std::string>();
    pair.join();
    // A non-zero score makes the reset to 0 visible when the second player takes over.
    pair.host().ownFrags = 4;
    std::vector<std::string> heardByFirst;
    // Registered after the handshake has been delivered, so the list holds only what the first
    // player hears from here on.
    auto counter = sessionOf(*pair.client).onPacket(DuelGame::channel, [&](const Packet& packet, NetComputer&) {
        const auto type = duel::peekType(packet.data(), packet.size());
        heardByFirst.push_back(type == duel::MessageType::Replaced ? "Replaced" : "other");
    });
    // Kept as a copy, because the server's peer becomes the second player while the old connection
    // is still needed for the marker and the disconnect check.
    const NetComputer firstPeer = peerOf(*pair.server);

    DuelClient second;
    SyncCounter atSecond(second);
    ASSERT_TRUE(second.join("127.0.0.1", "Second", sessionOf(*pair.server).listeningPort()));
    ASSERT_TRUE(deliverUntil({pair.server.get()}, [&] { return std::string(pair.host().opponentName) == "Second"; }));
    EXPECT_TRUE(peerOf(*pair.server) != firstPeer);
    EXPECT_EQ(pair.host().ownFrags, 0) << "a new match starts";
    // Five frames of 20 ms give the host time to send ordinary match traffic, which must not reach
    // the first player.
    for (int frame = 0; frame < 5; ++frame) {
        Clock::advance(20);
        pair.host().runFrame(testing_support::currentFrame(20));
    }
    atSecond.await(peerOf(*pair.server));
    EXPECT_TRUE(second.game.connected);
    EXPECT_EQ(second.game.asteroids.asteroids.count(), 3);
    // The marker goes down the first player's old connection, so anything the host sent there
    // earlier has arrived before the list is checked.
    pair.atJoiner.await(firstPeer);
    EXPECT_EQ(heardByFirst, std::vector<std::string>{"Replaced"});

    DuelGame& first = pair.joiner();
    EXPECT_FALSE(first.connected);
    EXPECT_FALSE(first.running) << "the first player's duel screen closes";
    EXPECT_EQ(first.message.text(), DuelClient::replacedText);
    EXPECT_EQ(*pair.client->farewell, DuelClient::replacedText);

    // Leaving now sends no Quit; its disconnect comes from a computer that is no longer the peer.
    pair.client.reset();
    ASSERT_TRUE(deliverUntil({pair.server.get()}, [&] { return !firstPeer.isConnected(); }));
    EXPECT_TRUE(pair.host().connected);
    EXPECT_STREQ(pair.host().opponentName, "Second");
}

// The same player asking again (a repeated request) is not told it was replaced.
TEST_F(DuelMatchTest, ARepeatedJoinRequestFromThePeerItselfStartsAgainWithoutAReplacedNotice)
{
    Pair pair;
    pair.join();
    pair.joiner().sendToPeer(duel::encode(duel::JoinRequest{"Joiner"}));
    // The host is awaited first so that it has handled the request and answered; only then can a
    // marker to the joiner follow those answers.
    pair.atHost.await(peerOf(*pair.client));
    pair.atJoiner.await(peerOf(*pair.server));
    EXPECT_TRUE(pair.joiner().connected);
    EXPECT_TRUE(pair.joiner().running);
    EXPECT_EQ(pair.joiner().message.text(), "Round Beginning");
}

namespace {

// Bit positions must match the order of the key array in `holdKeys`: Left is bit 0, Space is bit
// 3.
enum Held : uint8_t { Left = 1, Right = 2, Up = 4, Space = 8 };

void holdKeys(uint8_t held)
{
    const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Space};
    // Sets all four keys on each call, releasing those not in the mask, so one side's keys do not
    // leak into the other's frame. A mask of 10 presses Right and Space and lifts Left and Up.
    for (int bit = 0; bit < 4; ++bit)
        Keyboard::setDown(keys[bit], (held >> bit) & 1);
}

// The fixed rule by which each side plays: turn the nose toward where this
// side sees the other ship, close in when far, and fire on a fixed beat when
// roughly on target. The beats differ, so the two sides do not mirror each other.
uint8_t keysFor(const DuelGame& side, int frame, int fireBeat)
{
    const Ship& me = side.ship;
    const Ship& them = side.opponent;
    const float dx = them.x - me.x;
    const float dy = them.y - me.y;
    const float bearing = std::atan2(dy, dx) * 57.29578f;
    // `remainder` folds the difference into -180 to 180, so the ship turns the short way round.
    // With a bearing of 175 and an angle of -170 the raw difference is 345, which becomes -15:
    // turn left, and close enough to fire. Within 8 degrees neither turn key is held, which keeps
    // the nose from swinging back and forth.
    const float off = std::remainder(bearing - me.angle, 360.0f);
    uint8_t held = off > 8.0f ? Right : off < -8.0f ? Left : 0;
    // Space is down for two frames of each beat and up for the rest; with a beat of 15 that is
    // frames 0, 1, 15, 16 and so on.
    if (std::fabs(off) < 20.0f && frame % fireBeat < 2)
        held |= Space;
    // Compares squared distances, so thrust applies beyond 250 units, in three frames of every
    // ten.
    if (dx * dx + dy * dy > 250.0f * 250.0f && frame % 10 < 3)
        held |= Up;
    return held;
}

struct MatchResult {
    int frames = 0;
    int hostOwn = 0, hostOpponent = 0, joinerOwn = 0, joinerOpponent = 0;
    std::string hostText, joinerText;
    GameState joinerState = GameState::Waiting;
    float hostX = 0.0f, joinerX = 0.0f;

    // Positions are compared exactly, since a replay should repeat them to the last bit. A field
    // added to the struct must be added here too, or a difference in it goes unnoticed.
    bool operator==(const MatchResult& other) const
    {
        return frames == other.frames && hostOwn == other.hostOwn && hostOpponent == other.hostOpponent &&
               joinerOwn == other.joinerOwn && joinerOpponent == other.joinerOpponent && hostText == other.hostText &&
               joinerText == other.joinerText && joinerState == other.joinerState && hostX == other.hostX &&
               joinerX == other.joinerX;
    }
};

// Host and joining side take turns frame by frame on one hand-driven clock,
// each frame's messages delivered before the other side's frame, so the
// match is the same on every run.
MatchResult playMatch(int fragLimit, int maxFrames)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 32, 24); // nobody looks at the picture
    // Reseeding and resetting the clock here, not just in `SetUp`, makes a second call within one
    // test start from the same point as the first.
    gameRandom::seed(7);
    Clock::set(startClock);
    MatchResult result;
    {
        DuelServer server(0);
        DuelClient client;
        SyncCounter atHost(server);
        SyncCounter atJoiner(client);
        server.game.fragLimit = fragLimit;
        DuelGame::copyName(server.game.ownName, "Host");
        // EXPECT rather than ASSERT, because the fatal macros return without a value and cannot be
        // used in a function that returns a result.
        EXPECT_TRUE(client.join("127.0.0.1", "Joiner", sessionOf(server).listeningPort()));
        EXPECT_TRUE(deliverUntil({&server}, [&] { return server.game.connected; }));
        atJoiner.await(peerOf(server));
        while (server.game.state != GameState::GameOver && result.frames < maxFrames) {
            Clock::advance(20);
            // Keys are set from what this side currently sees, immediately before its own frame.
            // Both sides read the same keyboard, so they must not run between one another's
            // `holdKeys` and `runFrame`.
            holdKeys(keysFor(server.game, result.frames, 15));
            server.game.runFrame(testing_support::currentFrame(20));
            atJoiner.await(peerOf(server));
            holdKeys(keysFor(client.game, result.frames, 25));
            client.game.runFrame(testing_support::currentFrame(20));
            atHost.await(peerOf(client));
            ++result.frames;
        }
        // Copied out while both sides still exist; they are destroyed at the end of this block.
        result.hostOwn = server.game.ownFrags;
        result.hostOpponent = server.game.opponentFrags;
        result.joinerOwn = client.game.ownFrags;
        result.joinerOpponent = client.game.opponentFrags;
        result.hostText = server.game.message.text();
        result.joinerText = client.game.message.text();
        result.joinerState = client.game.state;
        result.hostX = server.game.ship.x;
        result.joinerX = client.game.ship.x;
    }
    Keyboard::releaseAll();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return result;
}

} // namespace

TEST_F(DuelMatchTest, AScriptedMatchToTwoFragsEndsWithAgreeingScoreboardsTheSameWayEveryTime)
{
    constexpr int maxFrames = 30000;
    const MatchResult first = playMatch(2, maxFrames);
    // A match cut off by the cap leaves `frames` equal to `maxFrames`, so a strictly smaller count
    // shows that the host reached GameOver.
    ASSERT_LT(first.frames, maxFrames) << "nobody reached the frag limit";
    EXPECT_EQ(first.hostOwn, first.joinerOpponent);
    EXPECT_EQ(first.hostOpponent, first.joinerOwn);
    EXPECT_TRUE(first.hostOwn == 2 || first.hostOpponent == 2);
    EXPECT_EQ(first.joinerState, GameState::GameOver);
    const std::string winner = first.hostOwn == 2 ? "Host" : "Joiner";
    EXPECT_EQ(first.hostText, winner + " wins!\nPress R to restart\nPress Enter to quit");
    EXPECT_EQ(first.joinerText, winner + " wins!\nWaiting for server.");

    const MatchResult second = playMatch(2, maxFrames);
    EXPECT_TRUE(second == first) << "frames " << first.frames << " then " << second.frames;
}
