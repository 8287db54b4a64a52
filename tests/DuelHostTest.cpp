/*
 * Runs a real host on a loopback port against a scripted peer and compares the messages the host
 * sends, in order, along with its game state. A test usually joins a peer, sets ships, asteroids
 * and bullets by hand, runs one tick or a few frames and then reads what the peer recorded.
 * Packets travel asynchronously, so both directions are settled with marker messages: syncToHost
 * before looking at the host, syncToPeer before looking at the recording. Joining comes first,
 * since the host sends its marker to its current peer.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/GameRandom.h"
#include "duel/DuelServer.h"
#include "duel/Messages.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Keyboard.h"
#include "platform/NetSession.h"
#include "support/DuelLinks.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"
#include "support/Polling.h"

using duel::MessageType;
using platform::Clock;
using platform::Key;
using platform::Keyboard;
using platform::NetComputer;
using platform::NetSession;
using testing_support::peerOf;
using testing_support::pollUntil;
using testing_support::sessionOf;
using Packet = std::vector<uint8_t>;
using testing_support::testLook;

namespace {

constexpr uint32_t startClock = 400000;
// A channel apart from the game's, so that markers do not turn up among the recorded messages. It
// works because packets on one connection arrive in the order they were sent, whichever channel
// they use.
const std::string syncChannel = "Sync";

// One line per message, with the fields that tell messages of a kind apart.
std::string describe(const Packet& packet)
{
    const uint8_t* bytes = packet.data();
    const size_t size = packet.size();
    const auto type = duel::peekType(bytes, size);
    if (!type)
        return "?";
    // Flags are written as 1 and 0. Those named receiver speak of the side that gets the message,
    // here the joining one, so "ShipDied receiver 0" is the death of the host's ship.
    const auto flag = [](bool value) { return value ? "1" : "0"; };
    switch (*type) {
    case MessageType::JoinAccept:
        return "JoinAccept " + duel::decode<duel::JoinAccept>(bytes, size)->name;
    case MessageType::ShipState:
        return "ShipState";
    case MessageType::RoundGo:
        return "RoundGo";
    case MessageType::AsteroidSpawn:
        return "AsteroidSpawn " + std::to_string(duel::decode<duel::AsteroidSpawn>(bytes, size)->id);
    case MessageType::AsteroidHit: {
        const auto hit = duel::decode<duel::AsteroidHit>(bytes, size);
        return "AsteroidHit " + std::to_string(hit->id) + " byReceiver " + flag(hit->byReceiver);
    }
    case MessageType::Unfire:
        return "Unfire " + std::to_string(duel::decode<duel::Unfire>(bytes, size)->id);
    case MessageType::ShipHit: {
        const auto hit = duel::decode<duel::ShipHit>(bytes, size);
        return "ShipHit " + std::to_string(hit->id) + " receiverHit " + flag(hit->receiverHit) + " touched " +
               flag(hit->shipsTouched);
    }
    case MessageType::Restart:
        return "Restart";
    case MessageType::ShipDied:
        return std::string("ShipDied receiver ") + flag(duel::decode<duel::ShipDied>(bytes, size)->receiver);
    case MessageType::ShipRespawn:
        return std::string("ShipRespawn receiver ") + flag(duel::decode<duel::ShipRespawn>(bytes, size)->receiver);
    case MessageType::Scores: {
        const auto scores = duel::decode<duel::Scores>(bytes, size);
        return "Scores " + std::to_string(scores->hostFrags) + ":" + std::to_string(scores->joinerFrags);
    }
    case MessageType::MatchOver:
        return std::string("MatchOver receiver ") + flag(duel::decode<duel::MatchOver>(bytes, size)->receiver);
    // A kind not listed still gives a line, so an unexpected message breaks a comparison instead
    // of passing unseen.
    default:
        return "other";
    }
}

// A stand-in for the joining side: a real session on loopback that records
// everything the host sends and can send any bytes itself.
class RecordingPeer {
public:
    explicit RecordingPeer(uint16_t port) : session(DuelGame::applicationId)
    {
        host = session.connect("127.0.0.1", port);
        // Both callbacks hold this object's address, so a peer has to stay where it was built for
        // as long as they are registered.
        handlers.push_back(session.onPacket(
            DuelGame::channel, [this](const Packet& packet, NetComputer&) { received.push_back(packet); }));
        handlers.push_back(session.onPacket(syncChannel, [this](const Packet&, NetComputer&) { ++syncs; }));
    }

    void send(const Packet& packet) const { host.send(DuelGame::channel, packet); }

    // Gives the recording as text, in order of arrival. Ship states go out on a timer of their
    // own, so most tests leave them out to keep the expected list free of timing.
    std::vector<std::string> messages(bool withShipStates = true) const
    {
        std::vector<std::string> lines;
        for (const Packet& packet : received)
            if (withShipStates || duel::peekType(packet.data(), packet.size()) != MessageType::ShipState)
                lines.push_back(describe(packet));
        return lines;
    }

    NetSession session;
    NetComputer host;
    std::vector<Packet> received;
    int syncs = 0;
    // Declared last and so destroyed first, before the session and the recording that the
    // callbacks write to.
    std::vector<platform::Connection> handlers;
};

class DuelHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameRandom::seed(11);
        Clock::set(startClock);
        Keyboard::releaseAll();
        // Port 0 lets the system choose a free one, so that runs side by side do not collide;
        // port() asks the session which it became.
        server = std::make_unique<DuelServer>(0);
        frames = std::make_unique<LiveInput>();
        DuelGame::copyName(server->game.ownName, "Host");
        syncHandler = sessionOf(*server).onPacket(syncChannel, [this](const Packet&, NetComputer&) { ++hostSyncs; });
    }

    void TearDown() override { Keyboard::releaseAll(); }

    DuelGame& game() { return server->game; }
    uint16_t port() const { return sessionOf(*server).listeningPort(); }

    // One frame of the duel screen, timed from the previous one, and its picture.
    void runFrame()
    {
        game().runFrame(frames->read());
        game().draw(testLook());
    }

    // Everything the host sent to the peer so far has arrived: a marker sent
    // after it on the same connection has come through.
    void syncToPeer(RecordingPeer& peer)
    {
        // The count is taken before the marker is sent, so an earlier marker cannot satisfy the
        // wait. On a timeout the ASSERT leaves only this helper, and the test goes on with a
        // failure recorded.
        const int before = peer.syncs;
        peerOf(*server).send(syncChannel, {});
        ASSERT_TRUE(pollUntil([&] { return peer.syncs > before; }));
    }

    // Everything the peer sent so far has been handled by the host.
    void syncToHost(RecordingPeer& peer)
    {
        const int before = hostSyncs;
        peer.host.send(syncChannel, {});
        ASSERT_TRUE(pollUntil([&] { return hostSyncs > before; }));
        // The marker shows that the earlier packets have come in. Receiving after that lets the
        // host deal with them before the test looks at the game.
        server->receive();
    }

    // The peer joins; what the handshake sent is then forgotten.
    void join(RecordingPeer& peer, const std::string& name = "Joiner")
    {
        peer.send(duel::encode(duel::JoinRequest{name}));
        syncToHost(peer);
        ASSERT_TRUE(game().connected);
        // Waits for the answers to the handshake before forgetting them; a late one would
        // otherwise appear at the head of the test's own list.
        syncToPeer(peer);
        peer.received.clear();
    }

    // A field of the given asteroids only; ids follow the order of the list.
    std::vector<Asteroid*> setField(const std::vector<std::pair<float, float>>& places)
    {
        // Clearing also starts the ids again: the round begun by the join has used 0 to 2, yet the
        // next asteroid made here is 0.
        game().asteroids.clear();
        std::vector<Asteroid*> made;
        for (const auto& place : places) {
            Asteroid& asteroid = game().asteroids.add(std::make_unique<Asteroid>());
            asteroid.id = game().asteroids.nextId++;
            asteroid.x = place.first;
            asteroid.y = place.second;
            // The list owns the asteroid. The pointer stays good after a hit, since a broken
            // asteroid is still in the list when the tick is over.
            made.push_back(&asteroid);
        }
        return made;
    }

    // Both ships alive, past their protection, far apart and still.
    void readyShips()
    {
        // Respawning repairs shields, speed and life left over from an earlier pass. Protection
        // time and places are set after it, so that they are the ones that hold. The casts give
        // the list one pointer type.
        for (Ship* ship : {static_cast<Ship*>(&game().ship), static_cast<Ship*>(&game().opponent)}) {
            ship->respawn();
            ship->protectTime = 10.0f;
        }
        game().ship.x = -300.0f;
        game().opponent.x = 300.0f;
        game().ship.y = game().opponent.y = 0.0f;
    }

    // Puts a motionless bullet exactly where it is to strike, so the next tick finds it on its
    // target. Nothing is sent for it.
    static void fire(Ship& ship, int id, float x, float y)
    {
        auto bullet = std::make_unique<Bullet>(x, y, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        bullet->id = id;
        ship.bullets.pushFront(std::move(bullet));
    }

    std::unique_ptr<DuelServer> server;
    std::unique_ptr<LiveInput> frames;
    platform::Connection syncHandler;
    int hostSyncs = 0;
};

} // namespace

TEST_F(DuelHostTest, OneFrameSendsStateHitsAsteroidResultsNewestFirstThenDeathsScoresAndTheMatchEnd)
{
    RecordingPeer peer(port());
    join(peer);
    game().state = GameState::Playing;
    game().fragLimit = 1;
    readyShips();
    game().ship.shields = game().opponent.shields = -0.1f; // both die in this frame
    setField({{0.0f, -250.0f}, {0.0f, 250.0f}});           // ids 0 and 1
    fire(game().ship, 5, 0.0f, 250.0f);                    // on asteroid 1
    fire(game().ship, 6, 300.0f, 0.0f);                    // on the joining ship
    fire(game().opponent, 9, 0.0f, -250.0f);               // on asteroid 0
    fire(game().opponent, 8, -300.0f, 0.0f);               // on the host's ship
    // Well past the sending interval, so that the ship state is due in this very tick.
    game().sendTimer = 1.0f;

    server->tick(0.02f);
    syncToPeer(peer);

    // Bullet 6 hits the joining ship and bullet 8 the host's. Bullet 9 is the joining side's, so
    // it gets an Unfire before its asteroid breaks; the host's own bullet 5 needs none. Asteroid 0
    // breaks into 2 and 3, then asteroid 1 into 4 and 5, and the pieces are announced from the
    // highest id down. Each death is followed by its score, and the end of the match comes only
    // after both.
    const std::vector<std::string> expected = {
        "ShipState",
        "ShipHit 6 receiverHit 1 touched 0",
        "ShipHit 8 receiverHit 0 touched 0",
        "Unfire 9",
        "AsteroidHit 0 byReceiver 0",
        "AsteroidHit 1 byReceiver 0",
        "AsteroidSpawn 5",
        "AsteroidSpawn 4",
        "AsteroidSpawn 3",
        "AsteroidSpawn 2",
        "ShipDied receiver 0",
        "Scores 0:1",
        "ShipDied receiver 1",
        "Scores 1:1",
        "MatchOver receiver 0",
    };
    EXPECT_EQ(peer.messages(), expected);
    EXPECT_EQ(game().state, GameState::GameOver);
    EXPECT_EQ(game().message.text(), "Host wins!\nPress R to restart\nPress Enter to quit")
        << "when both reach the limit together the host's player wins";
    EXPECT_TRUE(game().message.persistent);
    // Neither ship is waiting to come back: the end of the match leaves no respawn running.
    EXPECT_EQ(game().hostRespawnTime + game().joinerRespawnTime, 0.0f);
}

TEST_F(DuelHostTest, AHostBulletTouchingTwoAsteroidsDestroysBoth)
{
    RecordingPeer peer(port());
    join(peer);
    game().state = GameState::Playing;
    readyShips();
    std::vector<Asteroid*> rocks = setField({{0.0f, 0.0f}, {40.0f, 0.0f}});
    // Halfway between two asteroids 40 apart, within reach of both. Stopping at the first hit
    // would leave the second asteroid whole.
    fire(game().ship, 3, 20.0f, 0.0f);

    server->tick(0.02f);
    syncToPeer(peer);

    EXPECT_TRUE(rocks[0]->isDead());
    EXPECT_TRUE(rocks[1]->isDead());
    const std::vector<std::string> expected = {
        "AsteroidHit 0 byReceiver 0",
        "AsteroidHit 1 byReceiver 0",
        "AsteroidSpawn 5",
        "AsteroidSpawn 4",
        "AsteroidSpawn 3",
        "AsteroidSpawn 2",
    };
    EXPECT_EQ(peer.messages(false), expected);
}

TEST_F(DuelHostTest, AShipRammingAnAsteroidIsHitAndPushedAndTheJoiningSideIsToldWhoRammedIt)
{
    struct Case {
        bool hostRams;
        const char* report;
    };
    for (const Case& c : {Case{true, "AsteroidHit 0 byReceiver 0"}, Case{false, "AsteroidHit 0 byReceiver 1"}}) {
        SCOPED_TRACE(c.report);
        // Each pass has a peer of its own, whose session ends with the pass; the same host then
        // accepts the next one.
        RecordingPeer peer(port());
        join(peer);
        game().state = GameState::Playing;
        readyShips();
        Ship& rammer = c.hostRams ? static_cast<Ship&>(game().ship) : game().opponent;
        // The asteroid is 40 to the right of the ramming ship, so the push goes left, at 180
        // degrees. The other ship is some 600 away and out of it.
        std::vector<Asteroid*> rock = setField({{rammer.x + 40.0f, 0.0f}});

        server->tick(0.02f);
        syncToPeer(peer);

        EXPECT_TRUE(rock[0]->isDead());
        EXPECT_FLOAT_EQ(rammer.shields, 0.8f);
        EXPECT_FLOAT_EQ(rammer.velocity.magnitude, 300.0f) << "a big asteroid pushes with 300";
        EXPECT_NEAR(std::fabs(rammer.velocity.direction), 180.0f, 1e-3f) << "away from the asteroid";
        // The flag tells the joining side whether its own ship was the one that rammed. One
        // asteroid of id 0 leaves pieces 1 and 2, the newer announced first.
        const std::vector<std::string> expected = {c.report, "AsteroidSpawn 2", "AsteroidSpawn 1"};
        EXPECT_EQ(peer.messages(false), expected);
    }
}

// The wreck of the host's ship and the live joining ship under one asteroid:
// the blow is the joining ship's, and the joining side is told it rammed.
TEST_F(DuelHostTest, AWreckUnderAnAsteroidLeavesTheRamToTheLiveShipBesideIt)
{
    RecordingPeer peer(port());
    join(peer);
    game().state = GameState::Playing;
    readyShips();
    game().ship.x = 0.0f;
    game().opponent.x = 80.0f;
    game().ship.explode();
    ASSERT_FALSE(game().ship.alive);
    // Set midway, 40 from the wreck and 40 from the live ship, so that distance does not decide
    // between them.
    std::vector<Asteroid*> rock = setField({{40.0f, 0.0f}});
    // Makes sure that the wreck does touch the asteroid. Without this the test could pass just
    // because the wreck was out of reach, not because it is dead.
    ASSERT_TRUE(rock[0]->collidesWith(game().ship.collision));
    ASSERT_TRUE(rock[0]->collidesWith(game().opponent.collision));

    server->tick(0.02f);
    syncToPeer(peer);

    EXPECT_TRUE(rock[0]->isDead());
    EXPECT_FLOAT_EQ(game().opponent.shields, 0.8f);
    EXPECT_FLOAT_EQ(game().opponent.velocity.magnitude, 300.0f);
    // The asteroid is at 40 and the live ship at 80, so away is to the right, direction 0.
    EXPECT_NEAR(game().opponent.velocity.direction, 0.0f, 1e-3f) << "away from the asteroid";
    EXPECT_FLOAT_EQ(game().ship.shields, 1.0f) << "the wreck takes nothing";
    const std::vector<std::string> expected = {"AsteroidHit 0 byReceiver 1", "AsteroidSpawn 2", "AsteroidSpawn 1"};
    EXPECT_EQ(peer.messages(false), expected);
}

TEST_F(DuelHostTest, WithFragLimitOneTheFirstDeathEndsTheMatchRightAfterShipDiedAndScores)
{
    struct Case {
        bool hostDies;
        std::vector<std::string> messages;
        const char* text;
    };
    // The score reads host first. When the host's ship dies the joining player gets the point,
    // 0:1, and with a limit of one wins at once, so MatchOver says receiver 1. No respawn follows
    // in the list.
    const Case cases[] = {
        {true,
         {"ShipDied receiver 0", "Scores 0:1", "MatchOver receiver 1"},
         "Joiner wins!\nPress R to restart\nPress Enter to quit"},
        {false,
         {"ShipDied receiver 1", "Scores 1:0", "MatchOver receiver 0"},
         "Host wins!\nPress R to restart\nPress Enter to quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingPeer peer(port());
        join(peer);
        game().state = GameState::Playing;
        game().fragLimit = 1;
        readyShips();
        // An empty field and ships 600 apart keep hits and pieces out of the messages.
        setField({});
        (c.hostDies ? static_cast<Ship&>(game().ship) : game().opponent).shields = -0.2f;

        server->tick(0.02f);
        syncToPeer(peer);

        EXPECT_EQ(peer.messages(false), c.messages);
        EXPECT_EQ(game().state, GameState::GameOver);
        EXPECT_EQ(game().message.text(), c.text);
        EXPECT_FALSE(game().ship.alive || game().opponent.alive) << "both ships explode at the end";
    }
}

TEST_F(DuelHostTest, ADeathScoresForTheOtherPlayerAndStartsAFiveSecondRespawn)
{
    RecordingPeer peer(port());
    join(peer);
    game().state = GameState::Playing;
    readyShips();
    setField({});
    game().ship.shields = -0.2f;
    testing::internal::CaptureStdout();
    server->tick(0.02f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Server ship died\n");
    EXPECT_EQ(game().opponentFrags, 1);
    // Still the full five seconds: the tick in which the ship dies takes nothing off yet.
    EXPECT_EQ(game().hostRespawnTime, 5.0f);
    EXPECT_EQ(game().message.text(), "Respawing...");
    EXPECT_FALSE(game().ship.alive);

    // 249 ticks of 0.02 make 4.98 seconds, just short of the five. The last tick is 0.03 instead
    // of 0.02, so that rounding in the sum cannot leave a sliver of time over.
    for (int i = 0; i < 249; ++i)
        server->tick(0.02f);
    EXPECT_FALSE(game().ship.alive) << "4.98 s";
    server->tick(0.03f);
    EXPECT_TRUE(game().ship.alive);
    syncToPeer(peer);
    EXPECT_EQ(peer.messages(false).back(), "ShipRespawn receiver 0");
}

TEST_F(DuelHostTest, RespawnsComeHostFirstAndAreDrawnAgainUntilClearOfLiveAsteroidsAndTheOtherShip)
{
    constexpr unsigned seed = 23;
    // Draws in advance the five places the host will try, from the same seed and with the same
    // arithmetic. If the host's ranges or order of draws change, this loop must change with them.
    gameRandom::seed(seed);
    std::vector<std::pair<float, float>> draws;
    for (int i = 0; i < 5; ++i) {
        // The x is drawn in a statement of its own, because the order in which the arguments of
        // one call are evaluated is not fixed. A draw of 0 gives -497 and one of 993 gives 496.
        const float x = static_cast<float>(gameRandom::next() % 994 - 497);
        draws.emplace_back(x, static_cast<float>(gameRandom::next() % 738 - 369));
    }
    RecordingPeer peer(port());
    join(peer);
    game().state = GameState::Playing;
    // The host's first place is under a live asteroid, its second under the
    // dead joining ship; its third holds only a dead asteroid, which does not
    // count. The joining ship's first place is under an asteroid again.
    std::vector<Asteroid*> rocks = setField({draws[0], draws[2], draws[3]});
    // Kills the asteroid on the third place. The host should turn down draws 0 and 1 and take 2;
    // the joining ship then turns down 3 and takes 4.
    rocks[1]->hit();
    game().opponent.explode();
    game().opponent.x = draws[1].first;
    game().opponent.y = draws[1].second;
    game().ship.explode();
    // Less than one tick, so both respawns fall due together and their order can be seen.
    game().hostRespawnTime = game().joinerRespawnTime = 0.01f;

    // Seeded again only now, because joining began a round and used up random numbers. The first
    // draw in the tick must be draws[0].
    gameRandom::seed(seed);
    server->tick(0.02f);
    syncToPeer(peer);

    EXPECT_EQ(game().ship.x, draws[2].first);
    EXPECT_EQ(game().ship.y, draws[2].second);
    EXPECT_EQ(game().opponent.x, draws[4].first);
    EXPECT_EQ(game().opponent.y, draws[4].second);
    // Counts every message, so it also shows that no ship state went out in this tick.
    ASSERT_EQ(peer.received.size(), 2u);
    const auto first = duel::decode<duel::ShipRespawn>(peer.received[0].data(), peer.received[0].size());
    const auto second = duel::decode<duel::ShipRespawn>(peer.received[1].data(), peer.received[1].size());
    EXPECT_FALSE(first->receiver);
    EXPECT_EQ(first->x, draws[2].first);
    EXPECT_TRUE(second->receiver);
    EXPECT_EQ(second->y, draws[4].second);
    EXPECT_TRUE(game().ship.alive && game().opponent.alive);
}

TEST_F(DuelHostTest, RoundAsteroidsNeverStartOnAShipAndAreAnnouncedInTheOrderMade)
{
    RecordingPeer peer(port());
    join(peer);
    const std::vector<std::string> announced = {"AsteroidSpawn 0", "AsteroidSpawn 1", "AsteroidSpawn 2"};
    // One seed could miss the ships by luck; a hundred rounds give a missing check many chances to
    // show.
    for (unsigned seed = 1; seed <= 100; ++seed) {
        gameRandom::seed(seed);
        // Each round starts with an empty field and ids from 0, which is why the same three lines
        // are expected every time.
        game().asteroids.clear();
        peer.received.clear();
        server->startRound();
        syncToPeer(peer);
        ASSERT_EQ(game().asteroids.asteroids.count(), 3);
        for (Asteroid& asteroid : game().asteroids.asteroids) {
            EXPECT_FALSE(asteroid.collidesWith(game().ship.collision)) << "seed " << seed;
            EXPECT_FALSE(asteroid.collidesWith(game().opponent.collision)) << "seed " << seed;
        }
        // Compared with ship states included: starting a round announces its asteroids and sends
        // nothing else. The Restart that R causes is not part of startRound.
        EXPECT_EQ(peer.messages(), announced);
    }
}

TEST_F(DuelHostTest, RDuringTheCountdownStartsAnotherRoundButTheCountdownRunsOn)
{
    RecordingPeer peer(port());
    join(peer);
    // Two seconds in steps of 100 milliseconds, with the countdown still running at the end.
    for (int i = 0; i < 20; ++i) {
        Clock::advance(100);
        runFrame();
    }
    ASSERT_EQ(game().state, GameState::LevelIntro);
    const float countdown = game().introTime;

    testing::internal::CaptureStdout();
    Keyboard::setDown(Key::R, true);
    Clock::advance(100);
    runFrame();
    Keyboard::setDown(Key::R, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Asteroid: 0\nAsteroid: 1\nAsteroid: 2\n");
    // One frame of 0.1 seconds was taken off and nothing added, so the new round did not wind the
    // countdown back.
    EXPECT_FLOAT_EQ(game().introTime, countdown - 0.1f);
    EXPECT_EQ(game().asteroids.asteroids.count(), 3);
    EXPECT_EQ(game().message.text(), "Round Beginning");
    // At most one more second. The whole countdown is longer than two, so if R had started it
    // afresh it could not be over by then.
    for (int i = 0; i < 10 && game().state == GameState::LevelIntro; ++i) {
        Clock::advance(100);
        runFrame();
    }
    EXPECT_EQ(game().state, GameState::Playing);
    EXPECT_EQ(game().message.text(), "Go!");
    syncToPeer(peer);
    const std::vector<std::string> expected = {"Restart", "AsteroidSpawn 0", "AsteroidSpawn 1", "AsteroidSpawn 2",
                                               "RoundGo"};
    // A single RoundGo, although two rounds were begun.
    EXPECT_EQ(peer.messages(false), expected);
}

TEST_F(DuelHostTest, RBeforeAnyoneJoinedSendsNothingAndChangesNothing)
{
    Clock::advance(400);
    Keyboard::setDown(Key::R, true);
    // There is no peer to send a Restart to, so the key must be passed over rather than reach for
    // one.
    EXPECT_NO_THROW(runFrame());
    EXPECT_EQ(game().state, GameState::Waiting);
    EXPECT_EQ(game().message.text(), "Waiting for other players.");
    EXPECT_TRUE(game().asteroids.asteroids.empty());

    RecordingPeer peer(port());
    join(peer);
    EXPECT_EQ(game().state, GameState::LevelIntro) << "a player can still join afterwards";
}

TEST_F(DuelHostTest, WithFramesOf16MillisecondsAShipStateGoesOutEverySecondFrame)
{
    RecordingPeer peer(port());
    join(peer);
    game().state = GameState::Playing;
    readyShips();
    setField({});
    game().sendTimer = 0.0f;
    std::vector<int> sendingFrames;
    for (int frame = 1; frame <= 10; ++frame) {
        Clock::advance(16);
        runFrame();
        // Waits after each frame, so that a state is credited to the frame that sent it and not to
        // a later one.
        syncToPeer(peer);
        if (!peer.received.empty())
            sendingFrames.push_back(frame);
        peer.received.clear();
    }
    // One frame's 16 milliseconds are too short for the next state and the 32 of two frames are
    // enough, so from the first state on every second frame sends.
    EXPECT_EQ(sendingFrames, (std::vector<int>{3, 5, 7, 9}));

    // The ship is destroyed directly, with full shields, so no death is reported either. The 80
    // milliseconds that follow would be time enough for states from a live ship.
    game().ship.explode();
    for (int frame = 0; frame < 5; ++frame) {
        Clock::advance(16);
        runFrame();
    }
    syncToPeer(peer);
    EXPECT_TRUE(peer.received.empty()) << "a dead ship reports nothing";
}

TEST_F(DuelHostTest, OnlyTheCurrentPeerIsHeardAndImplausibleOrExcessReportsAreDropped)
{
    RecordingPeer peer(port());
    // Connected to the same port but never asks to join, so the host should not listen to it.
    RecordingPeer stranger(port());
    join(peer);
    // A mark that an accepted state would overwrite with 123, 5 or 7. No tick runs in this test,
    // so nothing else moves the ship.
    game().opponent.x = 1.0f;
    stranger.send(duel::encode(duel::ShipState{123.0f}));
    stranger.send(duel::encode(duel::BulletFired{1, 0.0f, 0.0f, 0.0f, 10.0f}));
    stranger.send(duel::encode(duel::Quit{}));
    // The marker has to go over the stranger's own connection: order holds within one connection
    // and says nothing about packets from another.
    syncToHost(stranger);
    EXPECT_EQ(game().opponent.x, 1.0f);
    EXPECT_TRUE(game().opponent.bullets.empty());
    EXPECT_TRUE(game().connected);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    peer.send(duel::encode(duel::ShipState{nan}));
    peer.send(duel::encode(duel::ShipState{5.0f, 0.0f, 0.0f, inf}));
    peer.send(duel::encode(duel::BulletFired{1, 0.0f, 0.0f, nan, 10.0f}));
    Packet truncated = duel::encode(duel::ShipState{7.0f});
    // Cut off behind the x, so a reader that took what it could get would move the ship to 7.
    truncated.resize(20);
    peer.send(truncated);
    // Well formed, but of kinds that only the host sends. They must not restart the round, end the
    // match or set the score.
    for (const Packet& ignored :
         {duel::encode(duel::Restart{}), duel::encode(duel::MatchOver{true}), duel::encode(duel::Scores{9, 9})})
        peer.send(ignored);
    syncToHost(peer);
    EXPECT_EQ(game().opponent.x, 1.0f);
    EXPECT_TRUE(game().opponent.bullets.empty());
    EXPECT_EQ(game().state, GameState::LevelIntro);
    EXPECT_EQ(game().ownFrags + game().opponentFrags, 0);

    // A good state after all the bad ones shows that the peer is still heard. Of the 250 bullets
    // only as many are kept as the limit allows, so a flood cannot grow the list without end.
    peer.send(duel::encode(duel::ShipState{42.0f}));
    for (int i = 0; i < 250; ++i)
        peer.send(duel::encode(duel::BulletFired{i, 0.0f, 0.0f, 0.0f, 10.0f}));
    syncToHost(peer);
    EXPECT_EQ(game().opponent.x, 42.0f);
    EXPECT_EQ(game().opponent.bullets.count(), DuelGame::maxOpponentBullets);
}

TEST_F(DuelHostTest, APortAlreadyInUseThrowsFromTheConstructorAndTheFirstHostCarriesOn)
{
    // The second host asks for the port the first one is listening on. The join afterwards shows
    // that the failed attempt did not disturb the first.
    EXPECT_THROW(DuelServer second(port()), platform::Error);
    RecordingPeer peer(port());
    join(peer);
    EXPECT_TRUE(game().connected);
}
