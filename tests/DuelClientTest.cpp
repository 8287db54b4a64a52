/*
 * Feeds encoded host messages straight into the joining side's packet handler and checks what they
 * do to the game state, the ships, the asteroid and bullet lists and, in a few tests, the drawn
 * pixels. The fixture delivers a JoinAccept before the test body, so a test starts connected, in
 * the countdown of a round, with both ships past their protection. Delivery is synchronous, so
 * effects are checked at once, and a frame is run only where a key press matters. The random seed,
 * clock and keyboard are global and are therefore set again before each test.
 */
#include <GL/gl.h>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/GameRandom.h"
#include "duel/DuelClient.h"
#include "duel/Messages.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"
#include "view/EffectViews.h"
#include "view/WorldViews.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::clearScreen;
using Packet = std::vector<uint8_t>;
using testing_support::testFont;
using testing_support::testLook;

namespace {

// In milliseconds, the unit Clock::advance takes as well; a test moves time on from here by hand.
constexpr uint32_t startClock = 600000;

// A particle that has burnt out keeps its place in the container, so the container's size says
// nothing; only a life above zero counts.
int liveParticles(const ParticleSystem& system)
{
    int count = 0;
    for (const Particle& particle : system.particles)
        count += particle.life > 0.0f;
    return count;
}

// Overwrites one little-endian int32 of a message image, for values that no
// well-behaved encoder would write.
Packet withInt(Packet packet, size_t offset, int32_t value)
{
    // Unsigned, so that the shifts cut clean bytes from negative values too: -1 becomes FF FF FF
    // FF and 16 becomes 10 00 00 00. The caller must pick an offset with four bytes left in the
    // packet.
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        packet[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    return packet;
}

// Reads a block of the 1024x768 picture as RGBA bytes, with left and top counted from the upper
// left corner. The rows come back bottom first, which does not matter to callers that sum a block
// or compare two blocks read alike.
std::vector<uint8_t> readBlock(int left, int top, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    render::finish();
    // GL counts rows from the bottom edge: a block with top 0 and height 80 starts at row 768 - 0
    // - 80 = 688. Four bytes a pixel keep every row a multiple of four, so the default pack
    // alignment adds no padding.
    glReadPixels(left, 768 - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Adds up red, green and blue and skips alpha, which may be set on a black screen. Zero therefore
// means that the block is entirely black.
long brightness(const std::vector<uint8_t>& pixels)
{
    long sum = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    return sum;
}

// The joining side driven by host messages handed straight to its packet
// handler, exactly as they would come off the wire.
class DuelClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameRandom::seed(17);
        Clock::set(startClock);
        Keyboard::releaseAll();
        clearScreen();
        client = std::make_unique<DuelClient>();
        frames = std::make_unique<LiveInput>();
        DuelGame::copyName(game().ownName, "Me");
        // The handshake comes last, once the client exists and its own name is set, because it
        // begins the round from which the tests start.
        deliver(duel::encode(duel::JoinAccept{"Host"}));
        // Past the protection time, so that hits count.
        game().ship.protectTime = game().opponent.protectTime = 10.0f;
    }

    void TearDown() override { Keyboard::releaseAll(); }

    DuelGame& game() { return client->game; }
    // Hands over the game's own peer as the sender and returns when the handler has finished, so
    // the next line of a test can look at the result without polling.
    void deliver(const Packet& packet) { client->onPacket(packet, client->game.peer); }

    // One frame of the duel screen, timed from the previous one, and its picture.
    void runFrame()
    {
        game().runFrame(frames->read());
        game().draw(testLook());
    }

    // Returns the head of the list, which is the new rock because additions go to the front: after
    // spawn(3) and spawn(4) the second call gives rock 4. A spawn that the client drops would make
    // this return an older rock, so it is meant for valid values only.
    Asteroid& spawn(int32_t id, float x, float y, float halfSize = 50.0f, int32_t texture = 1)
    {
        deliver(duel::encode(duel::AsteroidSpawn{id, texture, halfSize, x, y, 0.0f, 0.0f, 0.0f}));
        return *game().asteroids.asteroids.begin();
    }

    // Puts a motionless bullet with a chosen id straight into the ship's list, with no key press
    // and no message. The newest is at the front.
    static void fire(Ship& ship, int id)
    {
        auto bullet = std::make_unique<Bullet>(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        bullet->id = id;
        ship.bullets.pushFront(std::move(bullet));
    }

    static std::vector<int> bulletIds(Ship& ship)
    {
        std::vector<int> ids;
        ship.bullets.forEach([&](Bullet& bullet) { ids.push_back(bullet.id); });
        return ids;
    }

    std::unique_ptr<DuelClient> client;
    // One reader serves the whole test, because each frame is timed from the one read before it.
    std::unique_ptr<LiveInput> frames;
};

} // namespace

// The first JoinAccept was delivered by SetUp. The joining side starts at the right, at x 300 and
// turned to 180, facing the host's ship at -300.
TEST_F(DuelClientTest, JoinAcceptConnectsAndBeginsTheRoundAndARepeatedOneBeginsItAgain)
{
    EXPECT_TRUE(game().connected);
    EXPECT_STREQ(game().opponentName, "Host");
    EXPECT_EQ(game().state, GameState::LevelIntro);
    EXPECT_EQ(game().message.text(), "Round Beginning");
    EXPECT_EQ(game().ship.x, 300.0f);
    EXPECT_EQ(game().ship.angle, 180.0f);
    EXPECT_EQ(game().opponent.x, -300.0f);

    // A score other than zero, so that the reset by the second JoinAccept shows.
    game().ownFrags = 2;
    deliver(duel::encode(duel::JoinAccept{"Other"}));
    EXPECT_EQ(game().ownFrags, 0);
    EXPECT_STREQ(game().opponentName, "Other");
}

TEST_F(DuelClientTest, JoinRequestsUnknownCodesAndShortPacketsChangeNothing)
{
    Packet shortScores = duel::encode(duel::Scores{4, 4});
    shortScores.resize(12);
    // The int32 at offset 4 is the message type, so -1 and 16 turn good scores into unknown codes.
    // The short packet still has its type but loses the second score. If one of the three were
    // taken, the frags would add up to more than 0.
    const Packet ignored[] = {
        duel::encode(duel::JoinRequest{"Intruder"}),
        withInt(duel::encode(duel::Scores{4, 4}), 4, -1),
        withInt(duel::encode(duel::Scores{4, 4}), 4, 16),
        shortScores,
        Packet{1, 2, 3},
    };
    for (const Packet& packet : ignored)
        deliver(packet);
    EXPECT_STREQ(game().opponentName, "Host");
    EXPECT_EQ(game().ownFrags + game().opponentFrags, 0);
    EXPECT_EQ(game().state, GameState::LevelIntro);
}

TEST_F(DuelClientTest, RoundGoPutsTheShipOnTheWholeNumbersTheHostSentAndShowsGo)
{
    // Both numbers are cut towards zero: 299.9 gives 299, where rounding would give 300, and -0.7
    // gives 0, where rounding down would give -1. The ship stood at x 300 before, so a message
    // without effect would fail here too.
    deliver(duel::encode(duel::RoundGo{299.9f, -0.7f}));
    EXPECT_EQ(game().ship.x, 299.0f);
    EXPECT_EQ(game().ship.y, 0.0f);
    EXPECT_EQ(game().state, GameState::Playing);
    EXPECT_EQ(game().message.text(), "Go!");
    EXPECT_FLOAT_EQ(game().message.timeLeft, 1.5f);
}

TEST_F(DuelClientTest, AnAsteroidSpawnBuildsARockWithTheGivenIdTextureAndSizeAndAnnouncesIt)
{
    testing::internal::CaptureStdout();
    // The fields are id, texture, half size, x, y, direction, speed and angle. Place, direction,
    // speed and angle are all different, so two of them swapped on the way would be noticed.
    deliver(duel::encode(duel::AsteroidSpawn{7, 7, 12.0f, 10.0f, -20.0f, 90.0f, 40.0f, 33.0f}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Asteroid: 7\n");
    ASSERT_EQ(game().asteroids.asteroids.count(), 1);
    Asteroid& rock = *game().asteroids.asteroids.begin();
    EXPECT_EQ(rock.id, 7);
    EXPECT_EQ(rock.textureIndex, 7);
    EXPECT_EQ(rock.halfSize, 12.0f);
    EXPECT_EQ(rock.collision.radius, 12.0f);
    // The owner must be the address of the rock as it lies in the list; a copy made after the
    // pointer was set would leave it pointing at something else.
    EXPECT_EQ(rock.collision.owner, &rock);
    EXPECT_EQ(rock.sizeClass, Asteroid::big) << "size classes do not travel";
    EXPECT_EQ(rock.x, 10.0f);
    EXPECT_EQ(rock.y, -20.0f);
    EXPECT_EQ(rock.velocity.direction, 90.0f);
    EXPECT_EQ(rock.velocity.magnitude, 40.0f);
    EXPECT_EQ(rock.angle, 33.0f);
}

// Textures are held to 0 to 8 and half sizes to 1 to 64: texture 9 becomes 8, half size -5 becomes
// 1 and INT_MAX becomes 64. A number that is not finite has no sensible nearest value, so such a
// spawn is dropped whole.
TEST_F(DuelClientTest, OutOfRangeTexturesAndSizesAreClampedAndNonFinitePlacesDropped)
{
    struct Case {
        int32_t texture, halfSize;
        int expectedTexture;
        float expectedHalfSize;
    };
    const Case cases[] = {
        {-1, 26, 0, 26.0f}, {9, 50, 8, 50.0f}, {INT_MIN, -5, 0, 1.0f}, {INT_MAX, INT_MAX, 8, 64.0f}, {4, 0, 4, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << ", half size " << c.halfSize);
        game().asteroids.clear();
        Packet packet = duel::encode(duel::AsteroidSpawn{1, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        // The type is at offset 4 and the id at 8, which puts the texture at 12 and the half size
        // at 16, both as int32. They are patched into the finished image so that the client's own
        // limits are what is tested.
        deliver(withInt(withInt(packet, 12, c.texture), 16, c.halfSize));
        ASSERT_EQ(game().asteroids.asteroids.count(), 1);
        Asteroid& rock = *game().asteroids.asteroids.begin();
        EXPECT_EQ(rock.textureIndex, c.expectedTexture);
        EXPECT_EQ(rock.halfSize, c.expectedHalfSize);
        EXPECT_EQ(rock.collision.radius, c.expectedHalfSize);
        clearScreen();
        game().asteroids.asteroids.forEach([](const Asteroid& asteroid) {
            view::drawAsteroid(asteroid, testing_support::pictures(), testing_support::viewFlags());
        });
        // A rock at (0, 0) is drawn around the middle of the picture, at pixel (512, 384). Even
        // the smallest one, of half size 1, must light this block of two by two.
        EXPECT_GT(brightness(readBlock(511, 383, 2, 2)), 0) << "drawn with a real texture";
    }

    game().asteroids.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN compares false with both ends of a range, so limits alone would let it through. Here it
    // is the x, and in the next message the speed is infinite.
    deliver(duel::encode(duel::AsteroidSpawn{1, 0, 50.0f, nan, 0.0f, 0.0f, 0.0f, 0.0f}));
    deliver(duel::encode(duel::AsteroidSpawn{2, 0, 50.0f, 0.0f, 0.0f, 0.0f, inf, 0.0f}));
    EXPECT_TRUE(game().asteroids.asteroids.empty());
}

TEST_F(DuelClientTest, AsteroidHitBreaksTheNamedRockAndPushesTheShipWith300OnlyWhenItRammedIt)
{
    for (bool byReceiver : {true, false}) {
        SCOPED_TRACE(byReceiver ? "rammed by this ship" : "destroyed otherwise");
        game().asteroids.clear();
        // Puts the shields back to full and stops the ship, so that the second pass does not see
        // the damage and push of the first.
        game().ship.respawn();
        game().ship.protectTime = 10.0f;
        game().ship.x = game().ship.y = 0.0f;
        Asteroid& other = spawn(3, -200.0f, 0.0f);
        Asteroid& piece = spawn(4, 100.0f, 0.0f, 12.0f); // a small piece on the host
        deliver(duel::encode(duel::AsteroidHit{4, byReceiver}));
        // The broken rock is only marked dead and stays in the list for now, which keeps this
        // reference valid and the count at 2.
        EXPECT_TRUE(piece.isDead());
        EXPECT_FALSE(other.isDead());
        EXPECT_EQ(game().asteroids.asteroids.count(), 2) << "pieces arrive as spawns of their own";
        EXPECT_FLOAT_EQ(game().ship.shields, byReceiver ? 0.8f : 1.0f);
        // The piece has a half size of 12, yet it pushes with the 300 of a big asteroid: the size
        // class is not part of the message, and the client takes each rock for a big one.
        EXPECT_FLOAT_EQ(game().ship.velocity.magnitude, byReceiver ? 300.0f : 0.0f);
        if (byReceiver) {
            // The rock is at x 100 and the ship at 0, so away is 180 degrees, which may come out
            // as -180; hence the absolute value.
            EXPECT_NEAR(std::fabs(game().ship.velocity.direction), 180.0f, 1e-3f) << "away from the rock";
        }
    }
    // Sent as a ram, so a wrong match would cost shields. They are full at this point because the
    // last pass was the one without a ram.
    deliver(duel::encode(duel::AsteroidHit{99, true}));
    EXPECT_FLOAT_EQ(game().ship.shields, 1.0f) << "an unknown id changes nothing";
}

TEST_F(DuelClientTest, AHitOnTheHostsShipRemovesTheLocalBulletAndShowsSparksPlusThoseOfItsOwnHit)
{
    struct Case {
        float protectTime;
        int sparks;
        float shields;
    };
    // The protection time counts up. At 3 the ship is still protected and only the 20 sparks of
    // the message appear; at 10 the hit counts as well, which adds 20 more and takes 0.2 from the
    // shields.
    for (const Case& c : {Case{3.0f, 20, 1.0f}, Case{10.0f, 40, 0.8f}}) {
        SCOPED_TRACE(testing::Message() << "protect time " << c.protectTime);
        game().opponent.respawn();
        game().opponent.x = game().opponent.y = 0.0f;
        game().opponent.protectTime = c.protectTime;
        game().ship.clearBullets();
        fire(game().ship, 4);
        fire(game().ship, 5);
        deliver(duel::encode(duel::ShipHit{4, 0.0f, 0.0f, 0.0f, 0.0f, false, false}));
        EXPECT_EQ(bulletIds(game().ship), std::vector<int>{5});
        EXPECT_EQ(liveParticles(game().opponent.fragments), c.sparks);
        EXPECT_FLOAT_EQ(game().opponent.shields, c.shields);
        clearScreen();
        view::drawFragments(game().opponent.fragments, testing_support::pictures());
        EXPECT_GT(brightness(readBlock(492, 364, 40, 40)), 0) << "the sparks show around the ship";
        // Puts out the sparks, so that the second case counts its 40 from none.
        for (Particle& particle : game().opponent.fragments.particles)
            particle.life = 0.0f;
    }
}

TEST_F(DuelClientTest, AHitOnTheLocalShipOrTouchingShipsPushesAwayFromWhereTheHostSaidItWas)
{
    Ship& ship = game().ship;
    ship.x = ship.y = 0.0f;
    game().opponent.x = -50.0f;
    game().opponent.y = 0.0f;
    fire(game().opponent, 3);
    fire(game().opponent, 2);
    // The host's ship is said to be at x -50 and the local ship is at 0, so away from it is
    // direction 0. Bullet 3 belongs to the host's ship and leaves that list, while bullet 2 stays.
    deliver(duel::encode(duel::ShipHit{3, -50.0f, 0.0f, 0.0f, 100.0f, true, false}));
    EXPECT_EQ(bulletIds(game().opponent), std::vector<int>{2});
    EXPECT_EQ(liveParticles(ship.fragments), 20);
    EXPECT_FLOAT_EQ(ship.shields, 0.8f);
    EXPECT_FLOAT_EQ(ship.velocity.magnitude, 75.0f);
    EXPECT_NEAR(ship.velocity.direction, 0.0f, 1e-3f);

    // Stops the ship, so that the push of 25 from touching is measured alone and not on top of the
    // 75.
    ship.velocity = PolarVector();
    deliver(duel::encode(duel::ShipHit{0, -50.0f, 0.0f, 0.0f, 0.0f, false, true}));
    EXPECT_FLOAT_EQ(ship.velocity.magnitude, 25.0f);
    EXPECT_NEAR(ship.velocity.direction, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(game().opponent.velocity.magnitude, 25.0f);
    EXPECT_NEAR(std::fabs(game().opponent.velocity.direction), 180.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ship.shields, 0.8f) << "touching does no damage";
}

TEST_F(DuelClientTest, UnfireRemovesTheNamedLocalBulletAndBulletFiredAddsOneToTheHostsShip)
{
    fire(game().ship, 1);
    fire(game().ship, 2);
    deliver(duel::encode(duel::Unfire{1}));
    // No bullet has this id; the list must come through unchanged.
    deliver(duel::encode(duel::Unfire{42}));
    EXPECT_EQ(bulletIds(game().ship), std::vector<int>{2});

    deliver(duel::encode(duel::BulletFired{8, 10.0f, 20.0f, 90.0f, 300.0f}));
    ASSERT_EQ(game().opponent.bullets.count(), 1);
    Bullet& bullet = *game().opponent.bullets.begin();
    EXPECT_EQ(bullet.id, 8);
    EXPECT_EQ(bullet.x, 10.0f);
    EXPECT_EQ(bullet.velocity.magnitude, 300.0f);
    // The message as sent names no colour; the client gives the host's bullets this trail itself.
    EXPECT_EQ(bullet.trail.r, 1.0f);
    EXPECT_EQ(bullet.trail.g, 0.8f);
    EXPECT_EQ(bullet.trail.b, 0.8f);
}

TEST_F(DuelClientTest, ShipDiedExplodesTheNamedShipAndRespawnBringsItBackAtExactlyTheGivenPlace)
{
    for (bool receiver : {true, false}) {
        SCOPED_TRACE(receiver ? "own ship" : "host's ship");
        // The flag is seen from the side that gets the message, so true means the joining ship.
        // The cast gives both branches the type Ship, so that the result refers to the ship
        // itself.
        Ship& named = receiver ? static_cast<Ship&>(game().ship) : game().opponent;
        Ship& other = receiver ? static_cast<Ship&>(game().opponent) : game().ship;
        // Emptied first, so that a text left from the round cannot hide whether the death of the
        // host's ship sets one.
        game().message.setText("");
        testing::internal::CaptureStdout();
        deliver(duel::encode(duel::ShipDied{receiver}));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Die\n");
        EXPECT_FALSE(named.alive);
        EXPECT_TRUE(other.alive);
        EXPECT_EQ(game().message.text(), receiver ? "Respawing..." : "");
        if (receiver) {
            EXPECT_EQ(game().message.timeLeft, 5.0f);
        }

        // Unlike RoundGo, a respawn keeps its fractions. Both numbers are exact in binary, so they
        // can be compared for equality.
        deliver(duel::encode(duel::ShipRespawn{receiver, 12.5f, -7.25f}));
        EXPECT_TRUE(named.alive);
        EXPECT_EQ(named.x, 12.5f);
        EXPECT_EQ(named.y, -7.25f);
        EXPECT_EQ(named.shields, 1.0f);
        deliver(duel::encode(duel::ShipRespawn{receiver, std::numeric_limits<float>::infinity(), 0.0f}));
        EXPECT_EQ(named.x, 12.5f) << "a non-finite place is dropped";
    }
}

TEST_F(DuelClientTest, ScoresReadFromTheJoiningSideAndTheScoreboardShowsThemSo)
{
    // The host's frags come first in the message. On this side 5 is the own score and 3 the
    // opponent's.
    deliver(duel::encode(duel::Scores{3, 5}));
    EXPECT_EQ(game().ownFrags, 5);
    EXPECT_EQ(game().opponentFrags, 3);
    game().drawScoreboard(testFont());
    const auto drawn = readBlock(600, 0, 424, 80);
    // The expected text is drawn on an empty screen like the first one, so the two blocks can be
    // compared byte for byte. The own name stands on the upper line.
    clearScreen();
    render::printRight(testFont(), 1018, 6, "Me: 5\nHost: 3", 1);
    EXPECT_EQ(drawn, readBlock(600, 0, 424, 80));
}

TEST_F(DuelClientTest, MatchOverNamesTheWinnerExplodesBothShipsAndEnterThenLeaves)
{
    struct Case {
        bool receiver;
        const char* text;
    };
    for (const Case& c :
         {Case{true, "Me wins!\nWaiting for server."}, Case{false, "Host wins!\nWaiting for server."}}) {
        SCOPED_TRACE(c.text);
        // The pass before ended with the game stopped and both ships destroyed, so everything the
        // message changes is set back first.
        game().running = true;
        game().state = GameState::Playing;
        game().ship.alive = game().opponent.alive = true;
        testing::internal::CaptureStdout();
        deliver(duel::encode(duel::MatchOver{c.receiver}));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Won\n");
        EXPECT_EQ(game().state, GameState::GameOver);
        EXPECT_EQ(game().message.text(), c.text);
        EXPECT_TRUE(game().message.persistent);
        EXPECT_FALSE(game().ship.alive || game().opponent.alive);

        Clock::advance(400);
        Keyboard::setDown(Key::R, true);
        runFrame();
        Keyboard::setDown(Key::R, false);
        EXPECT_EQ(game().state, GameState::GameOver) << "R does nothing on this side";
        EXPECT_TRUE(game().running);
        Keyboard::setDown(Key::Enter, true);
        Clock::advance(20);
        runFrame();
        Keyboard::setDown(Key::Enter, false);
        EXPECT_FALSE(game().running);
    }
}

TEST_F(DuelClientTest, RestartClearsTheFieldPutsBothShipsBackAndBeginsARound)
{
    // Everything a restart has to undo is disturbed first: rocks, bullets on both sides, a dead
    // ship, wrong places and a score.
    spawn(1, 0.0f, 0.0f);
    fire(game().ship, 1);
    fire(game().opponent, 1);
    game().state = GameState::GameOver;
    game().ship.explode();
    game().ship.x = game().opponent.x = 5.0f;
    game().ownFrags = 3;
    deliver(duel::encode(duel::Restart{}));
    EXPECT_TRUE(game().asteroids.asteroids.empty());
    EXPECT_TRUE(game().ship.bullets.empty() && game().opponent.bullets.empty());
    EXPECT_TRUE(game().ship.alive);
    EXPECT_EQ(game().ship.x, 300.0f);
    EXPECT_EQ(game().ship.angle, 180.0f);
    EXPECT_EQ(game().opponent.x, -300.0f);
    EXPECT_EQ(game().opponent.angle, 0.0f);
    EXPECT_EQ(game().state, GameState::LevelIntro);
    EXPECT_EQ(game().ownFrags, 0);
}

TEST_F(DuelClientTest, QuitFromTheHostWaitsForEnter)
{
    game().state = GameState::Playing;
    deliver(duel::encode(duel::Quit{}));
    EXPECT_FALSE(game().connected);
    EXPECT_EQ(game().state, GameState::Waiting);
    EXPECT_EQ(game().message.text(), "Server Quit\nPress Enter to quit");
    EXPECT_TRUE(game().message.persistent);
    Clock::advance(20);
    // A frame without Enter goes first, so that the press falls in a frame of its own.
    runFrame();
    Keyboard::setDown(Key::Enter, true);
    Clock::advance(20);
    runFrame();
    EXPECT_FALSE(game().running);
}
