/*
 * Checks the duel screen from two sides: the rules through the game's own fields, the picture
 * through pixels read back with glReadPixels. No second player takes part; the tests set the
 * state, the connected flag and the reported ship values by hand. Clock, keyboard and random seed
 * are shared by the whole process, so the fixture resets them before a test. A step must keep its
 * order: set keys and state, advance the clock, run the frame, draw, and only then read pixels.
 * Pixel tests first measure a picture without the thing under test and then compare against it.
 */
#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

#include "core/GameRandom.h"
#include "duel/DuelClient.h"
#include "duel/DuelGame.h"
#include "duel/DuelServer.h"
#include "duel/NetShip.h"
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
using testing_support::testFont;
using testing_support::testLook;

namespace {

// SetUp and the focus test both start from this time, so that two runs can be compared frame by
// frame.
constexpr uint32_t startClock = 300000;
// Longer than the 300 ms in which a new screen accepts no key.
constexpr uint32_t pastKeyLock = 400;

// The channels stay apart so that the glow test can weigh green against red. A full block of 100
// by 100 pixels adds up to at most 10000 * 255 = 2550000 per channel.
struct Rgb {
    long r = 0, g = 0, b = 0;
};

// Sums the colour of a screen rectangle (screen coordinates, top left origin).
Rgb sumBlock(int left, int top, int width, int height)
{
    // RGBA takes four bytes a pixel, so a row is a multiple of four bytes long and OpenGL's
    // default pack alignment adds no padding that would overrun this buffer.
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    render::finish();
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom of the 768 pixel high window, the callers from the top.
    // The block with top 600 and height 168 therefore starts at row 768 - 600 - 168 = 0, the
    // lowest one.
    glReadPixels(left, 768 - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Rgb sum;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        sum.r += pixels[i];
        sum.g += pixels[i + 1];
        sum.b += pixels[i + 2];
    }
    return sum;
}

long brightness(const Rgb& sum) { return sum.r + sum.g + sum.b; }

// Returns raw RGBA bytes for comparisons pixel by pixel, where a sum would hide a shifted or
// reordered picture. The rows come bottom first, which does not matter as long as both sides of a
// comparison are read with the same rectangle.
std::vector<uint8_t> readBlock(int left, int top, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    render::finish();
    glReadPixels(left, 768 - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The pixels of the sprite squares that D outlines, which nothing else on
// screen draws in pure blue.
int outlinePixels()
{
    const std::vector<uint8_t> pixels = readBlock(0, 0, 1024, 768);
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
    return count;
}

// Counts by remaining life and not by the size of the list, because spent particles may still be
// in it with a life of zero or less.
int liveParticles(const ParticleSystem& system)
{
    int count = 0;
    for (const Particle& particle : system.particles)
        count += particle.life > 0.0f;
    return count;
}

// Gives each test the same seed, the same clock, no pressed keys and a cleared screen. The keys
// are released again in TearDown, so that a test that stops early leaves none held down for the
// next one.
class DuelScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameRandom::seed(5);
        Clock::set(startClock);
        Keyboard::releaseAll();
        clearScreen();
    }

    void TearDown() override { Keyboard::releaseAll(); }

    // Advances the hand-driven clock and runs one frame of the game, which
    // it then draws.
    static void frame(DuelGame& game, uint32_t ms)
    {
        // The clock moves first, so that the frame runs at the new time. The same length goes to
        // both, which keeps the time the key lock sees in step with the movement.
        Clock::advance(ms);
        game.runFrame(testing_support::currentFrame(ms));
        game.draw(testLook());
    }

    // The field owns the asteroid; the reference is good only while the field keeps it.
    static Asteroid& addAsteroid(DuelGame& game, float x, float y)
    {
        Asteroid& asteroid = game.asteroids.add(std::make_unique<Asteroid>());
        asteroid.x = x;
        asteroid.y = y;
        return asteroid;
    }

    // Hides the centred message so that it cannot light the pixels under test.
    static void hideMessage(DuelGame& game)
    {
        game.message.setText("");
        game.message.timeLeft = -1.0f;
    }
};

} // namespace

// The ship holds the address of the game around it as its fire listener, so the game has to stay
// where it was built.
TEST_F(DuelScreenTest, ANewDuelWaitsForAPlayerWithAnEmptyField)
{
    DuelGame game(Clock::now());
    EXPECT_EQ(game.state, GameState::Waiting);
    EXPECT_EQ(game.message.text(), "Waiting for other players.");
    EXPECT_TRUE(game.message.persistent);
    EXPECT_TRUE(game.asteroids.asteroids.empty());
    EXPECT_FALSE(game.connected);
    EXPECT_EQ(game.fragLimit, 10);
    EXPECT_EQ(game.ownFrags + game.opponentFrags, 0);
    EXPECT_EQ(game.ship.fireListener, &game);
    EXPECT_TRUE(game.ship.alive && game.opponent.alive);
    EXPECT_EQ(game.peer, DuelLink::nobody);
}

// The second roundBeginning comes after 20 frames of 0.1 s. Had it restarted the countdown, only
// 1.1 s of it would be over at the 31st frame and the state would still be LevelIntro. The
// asteroid is read through a reference taken before the round began, so the test also relies on
// roundBeginning leaving it in the field.
TEST_F(DuelScreenTest, TheCountdownRunsThreeSecondsWithTheFieldStillAndARoundBegunDuringItDoesNotRestartIt)
{
    DuelGame game(Clock::now());
    Asteroid& asteroid = addAsteroid(game, 100.0f, 100.0f);
    game.ownFrags = 4;
    game.roundBeginning();
    EXPECT_EQ(game.state, GameState::LevelIntro);
    EXPECT_EQ(game.message.text(), "Round Beginning");
    EXPECT_TRUE(game.message.persistent);
    EXPECT_EQ(game.ownFrags, 0);

    for (int i = 0; i < 20; ++i)
        frame(game, 100);
    game.roundBeginning();
    for (int i = 0; i < 10; ++i)
        frame(game, 100);
    EXPECT_EQ(game.state, GameState::LevelIntro) << "3.0 s have passed, but not more";
    EXPECT_EQ(asteroid.x, 100.0f) << "nothing moves during the countdown";
    frame(game, 100);
    EXPECT_EQ(game.state, GameState::Playing);
    // introTime counts down, and has to be back at its full length once play starts, ready for the
    // next round.
    EXPECT_FLOAT_EQ(game.introTime, 3.0f);

    frame(game, 100);
    EXPECT_NE(asteroid.x, 100.0f) << "the field moves in play";
}

TEST_F(DuelScreenTest, AFrameInWhichTheClockStandsStillAdvancesNothing)
{
    // The game is taken from a DuelClient because the owner adds its own tick to sendTimer; a bare
    // DuelGame would not show the sum.
    DuelClient client;
    DuelGame& game = client.game;
    game.state = GameState::Playing;
    Asteroid& asteroid = addAsteroid(game, 100.0f, 100.0f);
    game.opponent.velocity = PolarVector(0.0f, 100.0f);
    game.message.timeLeft = 1.0f;
    frame(game, 0);
    EXPECT_EQ(asteroid.x, 100.0f);
    EXPECT_EQ(game.opponent.x, -300.0f);
    EXPECT_EQ(game.message.timeLeft, 1.0f);
    EXPECT_EQ(game.sendTimer, 0.0f);

    // 20 ms count as 0.02 s in the owner and again in the frame, which gives 0.04. The opponent
    // moves once: -300 + 100 * 0.02 = -298.
    frame(game, 20);
    EXPECT_FLOAT_EQ(game.sendTimer, 0.04f) << "the frame adds dt on top of the owner's tick";
    EXPECT_FLOAT_EQ(game.opponent.x, -298.0f);
}

// Playing without a connection and waiting with one are both in the table, which shows that the
// connected flag decides and not the state.
TEST_F(DuelScreenTest, ShipsGaugesAndScoreboardAreDrawnOnlyWhileConnected)
{
    struct Case {
        bool connected;
        GameState state;
        bool drawn;
    };
    const Case cases[] = {
        {false, GameState::Waiting, false},
        {false, GameState::Playing, false},
        {true, GameState::Waiting, true},
        {true, GameState::Playing, true},
    };
    DuelGame game(Clock::now());
    DuelGame::copyName(game.ownName, "Alice");
    DuelGame::copyName(game.opponentName, "Bob");
    hideMessage(game);
    // The world's origin is the middle of the screen, (512, 384), with y growing downwards. The
    // ship at (0, 150) appears at (512, 534), the centre of the 30 pixel block at (497, 519); the
    // opponent at (250, 150) appears at (762, 534).
    game.ship.x = 0.0f;
    game.ship.y = 150.0f;
    game.opponent.x = 250.0f;
    game.opponent.y = 150.0f;
    // The field alone gives the base brightness. It has to be read before the first game.draw, or
    // the ships and scores would be part of it.
    view::drawAsteroids(game.asteroids, testing_support::pictures(), testing_support::viewFlags());
    const long fieldAtShip = brightness(sumBlock(497, 519, 30, 30));
    const long fieldAtOpponent = brightness(sumBlock(747, 519, 30, 30));
    const long fieldAtScores = brightness(sumBlock(900, 6, 118, 50));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "connected " << c.connected << ", state " << static_cast<int>(c.state));
        game.connected = c.connected;
        game.state = c.state;
        game.draw(testLook());
        EXPECT_EQ(brightness(sumBlock(497, 519, 30, 30)) > fieldAtShip + 1000, c.drawn);
        EXPECT_EQ(brightness(sumBlock(747, 519, 30, 30)) > fieldAtOpponent + 1000, c.drawn);
        EXPECT_EQ(brightness(sumBlock(900, 6, 118, 50)) > fieldAtScores + 1000, c.drawn);
    }
}

TEST_F(DuelScreenTest, TheScoreboardPutsTheLocalPlayerFirstRightAlignedAt1018)
{
    DuelGame game(Clock::now());
    DuelGame::copyName(game.ownName, "Alice");
    DuelGame::copyName(game.opponentName, "Bob");
    game.ownFrags = 3;
    game.opponentFrags = 12;
    game.drawScoreboard(testFont());
    const auto drawn = readBlock(600, 0, 424, 80);

    clearScreen();
    render::printRight(testFont(), 1018, 6, "Alice: 3\nBob: 12", 1);
    EXPECT_EQ(drawn, readBlock(600, 0, 424, 80));
    // The reversed order must differ, which proves that the comparison above can tell the two
    // lines apart.
    clearScreen();
    render::printRight(testFont(), 1018, 6, "Bob: 12\nAlice: 3", 1);
    EXPECT_NE(drawn, readBlock(600, 0, 424, 80));
}

TEST_F(DuelScreenTest, EnterLeavesAfterTheMatchAndOnTheJoiningSideAlsoWhileWaiting)
{
    struct Case {
        bool host;
        GameState state;
        bool leaves;
    };
    const Case cases[] = {
        {true, GameState::Playing, false}, {false, GameState::Playing, false}, {true, GameState::LevelIntro, false},
        {true, GameState::GameOver, true}, {false, GameState::GameOver, true}, {true, GameState::Waiting, false},
        {false, GameState::Waiting, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.host ? "host" : "joining side") << ", state "
                                        << static_cast<int>(c.state));
        // Just one owner is built per case, and it has to outlive the plain pointer to the game
        // inside it.
        std::unique_ptr<DuelServer> server;
        std::unique_ptr<DuelClient> client;
        DuelGame* game;
        if (c.host) {
            server = std::make_unique<DuelServer>(0);
            game = &server->game;
        } else {
            client = std::make_unique<DuelClient>();
            game = &client->game;
        }
        game->state = c.state;
        // Far longer than the three frames below, so that the countdown cannot run out and turn
        // LevelIntro into another state.
        game->introTime = 10.0f;
        Keyboard::setDown(Key::Enter, true);
        frame(*game, 20);
        EXPECT_TRUE(game->running) << "an Enter held since the screen started does not count";
        // Enter counts as a fresh press, so it needs a frame seen with the key up. All three
        // frames take 60 ms, well inside the 300 ms key lock, so that lock does not hold back
        // Enter.
        Keyboard::setDown(Key::Enter, false);
        frame(*game, 20);
        Keyboard::setDown(Key::Enter, true);
        frame(*game, 20);
        Keyboard::setDown(Key::Enter, false);
        EXPECT_EQ(game->running, !c.leaves);
    }
}

// The keys stay down throughout. They act in the first frame, not 100 ms later, and again at 100 +
// 250 = 350 ms, which is past the 300 ms between two actions.
TEST_F(DuelScreenTest, FAndDToggleOnBothSidesAndROnlyActsOnTheHost)
{
    DuelClient client;
    DuelGame& game = client.game;
    game.connected = true;
    game.state = GameState::Playing;
    hideMessage(game);
    Clock::advance(pastKeyLock);
    game.draw(testLook());
    const long withoutFps = brightness(sumBlock(0, 0, 200, 100));
    EXPECT_EQ(outlinePixels(), 0) << "a duel starts without the outlines";

    for (Key key : {Key::F, Key::D, Key::R})
        Keyboard::setDown(key, true);
    frame(game, 20);
    EXPECT_TRUE(game.view.showFps);
    EXPECT_EQ(game.state, GameState::Playing) << "R does nothing on the joining side";
    game.draw(testLook());
    EXPECT_GT(brightness(sumBlock(0, 0, 200, 100)), withoutFps) << "the FPS line is drawn";
    EXPECT_GT(outlinePixels(), 100) << "D outlines the ships";

    frame(game, 100);
    EXPECT_TRUE(game.view.showFps) << "held keys act at most once per 300 ms";
    frame(game, 250);
    EXPECT_FALSE(game.view.showFps);
    EXPECT_EQ(outlinePixels(), 0) << "D again hides the outlines";
}

// The player's keys held through a frame of 0.1 s in each state of the duel:
// the local ship turns, thrusts and shoots only in play, and both ships use
// up their protection only then. During the countdown the ships stand.
TEST_F(DuelScreenTest, TheLocalShipObeysTheKeysAndBothShipsCountProtectionOnlyInPlay)
{
    const struct Case {
        GameState state;
        bool obeys;
        int shots;
        float protectTime;
    } cases[] = {
        {GameState::Waiting, false, 0, 0.0f},
        {GameState::LevelIntro, false, 0, 0.0f},
        {GameState::Playing, true, 1, 0.1f},
        {GameState::GameOver, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        DuelGame game(Clock::now());
        game.state = c.state;
        game.introTime = 10.0f;
        Keyboard::setDown(Key::Right, true);
        Keyboard::setDown(Key::Up, true);
        Keyboard::setDown(Key::Space, true);
        // The fixture's frame() would use one length for both. Here the clock has to jump 400 ms
        // to get past the key lock, while the ships move by only 0.1 s.
        Clock::advance(pastKeyLock);
        game.runFrame(testing_support::currentFrame(100));
        Keyboard::releaseAll();
        EXPECT_EQ(game.state, c.state);
        EXPECT_FLOAT_EQ(game.ship.rotationSpeed, c.obeys ? 90.0f : 0.0f);
        EXPECT_FLOAT_EQ(game.ship.velocity.magnitude, c.obeys ? 20.0f : 0.0f);
        EXPECT_EQ(game.ship.shots, c.shots);
        EXPECT_EQ(game.ship.bullets.count(), c.shots);
        EXPECT_FLOAT_EQ(game.ship.protectTime, c.protectTime);
        EXPECT_FLOAT_EQ(game.opponent.protectTime, c.protectTime);
    }
}

TEST_F(DuelScreenTest, TheRemoteShipTakesEveryReportedValueAndCoastsOnWithoutDrag)
{
    GameState state = GameState::Playing;
    NetShip ship;
    EXPECT_EQ(ship.x, 0.0f);
    ship.respawn();
    // The numbers all differ, so that two swapped fields would show up in the checks below.
    duel::ShipState report{10.0f, -20.0f, 90.0f, 50.0f, 45.0f, 30.0f, 1.5f, true};
    ship.applyState(report);
    EXPECT_EQ(ship.x, 10.0f);
    EXPECT_EQ(ship.y, -20.0f);
    EXPECT_EQ(ship.velocity.direction, 90.0f);
    EXPECT_EQ(ship.velocity.magnitude, 50.0f);
    EXPECT_EQ(ship.angle, 45.0f);
    EXPECT_EQ(ship.rotationSpeed, 30.0f);
    EXPECT_EQ(ship.sinceHit, 1.5f);
    EXPECT_TRUE(ship.exhaust.emitting);

    ShipCommand command;
    command.turnLeft = command.fire = true;
    // The time given lies past the key lock, so a ship that ignores turn and fire does so by its
    // own rule and not because it is too early.
    ship.steer(command, Clock::now() + pastKeyLock);
    // Ten steps of 0.1 s make one second: y goes from -20 to -20 + 50 = 30, as direction 90 points
    // down the screen, the angle from 45 to 75 and sinceHit from 1.5 to 2.5. The tolerances allow
    // for rounding in the repeated additions.
    for (int i = 0; i < 10; ++i)
        ship.fly(0.1f, shipPermissionsIn(state));
    EXPECT_NEAR(ship.x, 10.0f, 1e-3f);
    EXPECT_NEAR(ship.y, 30.0f, 1e-3f) << "50 px/s for a second, no drag";
    EXPECT_NEAR(ship.angle, 75.0f, 1e-3f) << "no damping and no command obeyed";
    EXPECT_EQ(ship.velocity.magnitude, 50.0f);
    EXPECT_TRUE(ship.bullets.empty()) << "it never fires";
    EXPECT_NEAR(ship.protectTime, 1.0f, 1e-5f);
    EXPECT_NEAR(ship.sinceHit, 2.5f, 1e-5f);

    report.thrusting = false;
    ship.applyState(report);
    EXPECT_FALSE(ship.exhaust.emitting);

    state = GameState::GameOver;
    ship.explode();
    const float deathX = ship.x;
    ship.fly(0.5f, shipPermissionsIn(state));
    EXPECT_EQ(ship.x, deathX) << "a dead ship stays where it was";
    EXPECT_NEAR(ship.protectTime, 1.0f, 1e-5f) << "protection counts only in play";
}

TEST_F(DuelScreenTest, TheRemoteShipKeepsItsShieldsAndShowsNoSparksDuringItsProtection)
{
    NetShip ship;
    ship.respawn();
    // Protection ends at exactly 4.0 s: at 3.9 a hit does nothing, at 4.0 it costs 0.2 of the
    // shields and throws 20 sparks.
    ship.protectTime = 3.9f;
    ship.hit();
    EXPECT_EQ(ship.shields, 1.0f);
    EXPECT_EQ(liveParticles(ship.fragments), 0);

    ship.protectTime = 4.0f;
    ship.sinceHit = 7.0f;
    ship.hit();
    EXPECT_FLOAT_EQ(ship.shields, 0.8f);
    EXPECT_EQ(liveParticles(ship.fragments), 20);
    EXPECT_EQ(ship.sinceHit, 7.0f) << "the glow comes from the other side's reports";
}

TEST_F(DuelScreenTest, TheRemoteShipDrawsItsHullAndAFadingGreenGlowAfterAHitButNoGauges)
{
    NetShip ship;
    ship.respawn();
    ship.x = 0.0f;
    ship.y = 0.0f;
    // Long enough after a hit for the glow to be gone, so this picture is the bare hull that the
    // glowing one is compared with.
    ship.sinceHit = 5.0f;
    ship.draw(testing_support::pictures(), testing_support::viewFlags());
    const Rgb hull = sumBlock(462, 334, 100, 100);
    EXPECT_GT(brightness(hull), 100000);
    EXPECT_EQ(brightness(sumBlock(0, 600, 200, 168)), 0) << "no shield gauge";

    clearScreen();
    ship.sinceHit = 0.0f;
    ship.draw(testing_support::pictures(), testing_support::viewFlags());
    const Rgb glowing = sumBlock(462, 334, 100, 100);
    EXPECT_GT(glowing.g - hull.g, 3 * (glowing.r - hull.r)) << "the glow is green";

    clearScreen();
    ship.explode();
    // The sparks of the explosion would light the same block, so they are put out before the check
    // for a missing hull.
    for (Particle& particle : ship.fragments.particles)
        particle.life = 0.0f;
    ship.draw(testing_support::pictures(), testing_support::viewFlags());
    EXPECT_EQ(brightness(sumBlock(462, 334, 100, 100)), 0) << "no hull once exploded";
}

// An asteroid drifting under the status lines leaves every pixel of their
// letters white: the text is drawn over what flies.
TEST_F(DuelScreenTest, TheStatusLinesStayOverAnAsteroidThatPassesUnderThem)
{
    DuelGame game(Clock::now());
    hideMessage(game);
    // Only nearly white pixels count as letters. Dimmer ones at the edges may blend with what lies
    // behind them and could change without the text being covered.
    const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    clearScreen();
    game.draw(testLook());
    const std::vector<uint8_t> alone = readBlock(6, 6, 130, 50);
    Asteroid& asteroid = game.asteroids.add(std::make_unique<Asteroid>());
    // On the screen this is (512 - 452, 384 - 350) = (60, 34), inside the block that is read from
    // (6, 6) to (136, 56).
    asteroid.x = -452.0f;
    asteroid.y = -350.0f;
    clearScreen();
    game.draw(testLook());
    const std::vector<uint8_t> covered = readBlock(6, 6, 130, 50);
    int letterPixels = 0, keptWhite = 0, changed = 0;
    for (size_t i = 0; i < alone.size(); i += 4) {
        changed += alone[i] != covered[i] || alone[i + 1] != covered[i + 1];
        if (white(&alone[i])) {
            ++letterPixels;
            keptWhite += white(&covered[i]);
        }
    }
    // These two checks keep the last one from passing for nothing: there must be letters, and the
    // asteroid must really have changed the block.
    ASSERT_GT(letterPixels, 100);
    EXPECT_GT(changed, 500) << "the asteroid lies under the text";
    EXPECT_EQ(keptWhite, letterPixels);
}

// A duel never pauses: the other player plays on. Frames without the
// window's focus move the duel exactly as frames with it.
TEST_F(DuelScreenTest, AFrameWithoutTheFocusDoesNotPauseTheDuel)
{
    // Seed and clock are set again in each run, so that the focus flag is the only difference.
    // Both runs then do the same arithmetic in the same order, which is why the floats may be
    // compared exactly.
    auto play = [](bool focused) {
        gameRandom::seed(5);
        Clock::set(startClock);
        auto client = std::make_unique<DuelClient>();
        DuelGame& game = client->game;
        game.state = GameState::Playing;
        Asteroid& asteroid = game.asteroids.add(std::make_unique<Asteroid>());
        asteroid.x = asteroid.y = 100.0f;
        asteroid.velocity = PolarVector(90.0f, 50.0f);
        game.opponent.velocity = PolarVector(0.0f, 100.0f);
        // 50 frames of 10 ms make half a second, enough for the opponent to cover about 50 pixels
        // at 100 px/s.
        for (int i = 0; i < 50; ++i) {
            Clock::advance(10);
            game.frame(Frame::at(Clock::now(), 10, LiveInput::heldNow(), focused));
        }
        return std::make_tuple(game.state, asteroid.y, game.opponent.x, game.sendTimer);
    };
    const auto focused = play(true);
    EXPECT_EQ(std::get<0>(focused), GameState::Playing);
    // Without this check two runs that both stood still would also be equal.
    EXPECT_NE(std::get<1>(focused), 100.0f) << "the field moved";
    EXPECT_EQ(play(false), focused);
}
