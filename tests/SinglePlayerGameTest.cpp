/*
 * Runs a SinglePlayerGame under a hand-driven clock and checks its rules from the level intro
 * through scoring, power-ups, death, pausing and name entry to the saved high score table. The
 * fixture owns the game and the input reader; frames() advances the clock, reads the input and
 * hands it to the game, so time passes only when a test says so. Tests either place objects and
 * call updateWorld() for a single world step, or hold keys and run whole frames. Keyboard, Clock,
 * gameRandom, playerSettings and highScores are shared across the process, so what a test changes
 * there outlives it unless it is put back.
 */
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "app/LiveInput.h"
#include "app/ModeStack.h"
#include "core/Angles.h"
#include "core/GameRandom.h"
#include "core/PlayerSettings.h"
#include "game/HighScoreScreen.h"
#include "game/SinglePlayerGame.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/Keyboard.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using platform::Clock;
using platform::Display;
using platform::Key;
using platform::Keyboard;
using testing_support::testFont;
using testing_support::testLook;

namespace {

constexpr uint32_t startClock = 300000;
// The two opening lines of the prompt; the game adds a third about the length limit, and then the
// name typed so far.
constexpr const char* namePrompt = "New High Score!\nPlease type your name and press Enter";

// A session in a scratch folder (it may write highscores.dat), driven frame by
// frame with the hand-driven clock.
class SinglePlayerGameTest : public HighScoreFolderTest {
protected:
    void SetUp() override
    {
        // The scratch folder comes first, so that nothing the game writes can land elsewhere.
        HighScoreFolderTest::SetUp();
        freshGame();
    }

    void TearDown() override
    {
        // The game is destroyed while its scratch folder is still in place.
        game.reset();
        // Key state is global and several tests end with Enter or Escape held, which the next test
        // would otherwise read as pressed.
        Keyboard::releaseAll();
        HighScoreFolderTest::TearDown();
    }

    // A new session with the same seed and clock, for each case of a table.
    void freshGame()
    {
        // The old game goes before the generator and the clock are set, and both are set before
        // the new one is built, so each session starts alike. References taken from the old
        // session are invalid after this call.
        game.reset();
        gameRandom::seed(4321);
        Clock::set(startClock);
        game = std::make_unique<SinglePlayerGame>(Clock::now());
        input = std::make_unique<LiveInput>();
    }

    void frames(int count, uint32_t ms = 10)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the input is read, so the frame carries the new time.
            Clock::advance(ms);
            game->advanceFrame(input->read());
        }
    }

    // A key press from the event pump, which the game takes with its next frame.
    void press(Key key, int character)
    {
        // The clock is not moved here, so typing takes nothing from a time span that a test
        // measures with frames().
        Keyboard::press(key, character);
        game->advanceFrame(input->read());
    }

    // Runs 10 ms frames while the game stays in the given state; the seconds spent.
    float secondsIn(GameState state)
    {
        int count = 0;
        // The cap of 2000 frames, 20 seconds, turns a state that never ends into a failed
        // comparison instead of a hang.
        while (game->session.state == state && count < 2000) {
            frames(1);
            ++count;
        }
        return static_cast<float>(count) * 0.01f;
    }

    // One frame with the key held (timed keys need 300 ms since their last use).
    void tap(Key key)
    {
        Keyboard::setDown(key, true);
        frames(1);
        Keyboard::setDown(key, false);
    }

    Asteroid& addAsteroid(int sizeClass, float x, float y)
    {
        // sizeClass indexes this table directly, so it must be 0, 1 or 2.
        static constexpr float radius[] = {48.0f, 26.0f, 12.0f};
        auto asteroid = std::make_unique<Asteroid>();
        asteroid->sizeClass = sizeClass;
        asteroid->halfSize = asteroid->collision.radius = radius[sizeClass];
        asteroid->x = x;
        asteroid->y = y;
        // No velocity, so the asteroid stays where the test put it until something hits it.
        asteroid->velocity = PolarVector();
        // The session takes ownership; the returned reference lasts only while the asteroid is in
        // its list, so not past the next clear().
        return game->session.asteroids.add(std::move(asteroid));
    }

    Bullet& addBullet(float x, float y)
    {
        // Goes straight into the ship's list, past the firing code, so it costs no ammunition and
        // does not count in ship.shots.
        return game->session.ship.bullets.pushFront(std::make_unique<Bullet>(x, y, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f));
    }

    // Play with one still asteroid far from the ship, so nothing else happens.
    void playQuietly()
    {
        game->session.state = GameState::Playing;
        game->session.asteroids.clear();
        // One asteroid has to remain: an empty field in Playing completes the level at the next
        // update.
        addAsteroid(Asteroid::big, 400.0f, -300.0f);
    }

    void destroyShip()
    {
        // Shields below zero are how a lost ship shows; the session acts on it in the next frame
        // and, depending on lives and score, goes to Respawning, EnterName or GameOver.
        game->session.ship.shields = -1.0f;
        frames(1);
    }

    // A bullet and a small asteroid meet far from the ship; the points it made.
    int shootSmallAsteroid()
    {
        const int before = game->session.score;
        addAsteroid(Asteroid::small, 250.0f, 200.0f);
        addBullet(250.0f, 200.0f);
        // A world step without a frame, so no input is read and no key can interfere.
        game->session.updateWorld();
        // The spent bullet is removed so that only a fresh one can meet the next target, which is
        // placed on the same spot.
        game->session.ship.clearBullets();
        return game->session.score - before;
    }

    std::unique_ptr<SinglePlayerGame> game;
    std::unique_ptr<LiveInput> input;
};

} // namespace

// While the shield glows full (early in the protection, or invulnerable with
// its blink on) each drawn frame holds the glow's fade at its start, so the
// fade begins only when the full glow ends; otherwise drawing leaves it.
TEST_F(SinglePlayerGameTest, DrawnFramesHoldTheShieldFadeOnlyWhileTheGlowIsFull)
{
    const struct {
        const char* name;
        float protectTime;
        bool invulnerable;
        float invulnerableTime;
        float sinceHitAfter;
    } cases[] = {
        {"early in the protection", 1.0f, false, 0.0f, 0.0f},
        {"later in the protection", 2.0f, false, 0.0f, 1.0f},
        {"invulnerable, blink on", 10.0f, true, 1.0f, 0.0f},
        {"invulnerable, blink off", 10.0f, true, 9.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ship& ship = game->session.ship;
        ship.alive = true;
        ship.protectTime = c.protectTime;
        ship.invulnerable = c.invulnerable;
        ship.invulnerableDuration = 10.0f;
        ship.invulnerableTime = c.invulnerableTime;
        // Any value but 0 would do: it turns to 0 when drawing holds the fade and stays at 1 when
        // it does not.
        ship.sinceHit = 1.0f;
        // Only draw() is called, with no frame in between, so a changed sinceHit can come from
        // nothing but the drawing.
        game->draw(testLook());
        EXPECT_EQ(ship.sinceHit, c.sinceHitAfter);
    }
}

// The pixels of the sprite squares that D outlines, which nothing else the
// game draws shows in pure blue.
int outlinePixels()
{
    // Three bytes for each pixel of the 1024 x 768 window. A row is 3072 bytes, a multiple of
    // four, so OpenGL's default pack alignment adds no padding.
    std::vector<uint8_t> rgb(size_t(1024 * 768 * 3));
    // The drawing has to be complete before its pixels are read back.
    render::finish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int count = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        count += rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255;
    return count;
}

// D outlines what flies until it is pressed again; a new game starts without.
TEST_F(SinglePlayerGameTest, DOutlinesWhatFliesOnScreenUntilPressedAgain)
{
    const auto drawnOutlines = [this] {
        game->draw(testLook());
        return outlinePixels();
    };
    EXPECT_EQ(drawnOutlines(), 0);
    // Key D is a timed key, so 300 ms must go by before each press; without the wait the tap would
    // be ignored.
    Clock::advance(300);
    tap(Key::D);
    EXPECT_GT(drawnOutlines(), 100) << "the ship's and the asteroids' squares";
    Clock::advance(300);
    tap(Key::D);
    EXPECT_EQ(drawnOutlines(), 0);
}

TEST_F(SinglePlayerGameTest, ANewGameAnnouncesLevelOneWithThreeStillAsteroidsAndTwoSpareShips)
{
    EXPECT_EQ(game->session.state, GameState::LevelIntro);
    EXPECT_EQ(game->session.ship.lives, 2);
    EXPECT_EQ(game->session.message.text(), "Level: 1");
    EXPECT_EQ(game->session.message.timeLeft, 3.0f);
    ASSERT_EQ(game->session.asteroids.asteroids.count(), 3);
    const float x = game->session.asteroids.asteroids.begin()->x;
    // One of the three intro seconds, which leaves the 2.0 measured below.
    frames(100);
    EXPECT_EQ(game->session.asteroids.asteroids.begin()->x, x) << "asteroids stand still during the intro";
    EXPECT_EQ(game->session.state, GameState::LevelIntro);
    // Time is counted in whole frames of 0.01 s, so the tolerance of 0.015 allows the change to
    // fall one frame early or late.
    EXPECT_NEAR(secondsIn(GameState::LevelIntro), 2.0f, 0.015f);
    EXPECT_EQ(game->session.state, GameState::Playing);
}

TEST_F(SinglePlayerGameTest, LevelNStartsWithNPlusTwoBigAsteroidsAndAThousandPointsPerLevelAbove1)
{
    // Level 7, for example, has 7 + 2 = 9 asteroids and a bonus of (7 - 1) x 1000 = 6000 points.
    struct Case {
        int level, asteroids, bonus;
    } cases[] = {{1, 3, 0}, {2, 4, 1000}, {3, 5, 2000}, {7, 9, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Emptied first, so that the count below includes only what newLevel() has placed.
        game->session.asteroids.clear();
        game->session.level = c.level;
        game->session.score = 50;
        // 0.9 + 0.2 would be 1.1, so this value also tests the cap.
        game->session.ship.shields = 0.9f;
        game->session.ship.hits = game->session.ship.shots = 4;
        game->session.newLevel();
        EXPECT_EQ(game->session.asteroids.asteroids.count(), c.asteroids);
        for (Asteroid& asteroid : game->session.asteroids.asteroids) {
            EXPECT_EQ(asteroid.sizeClass, Asteroid::big);
            // A new asteroid must not touch the ship where it stands, or the level would open with
            // a collision.
            EXPECT_FALSE(asteroid.collidesWith(game->session.ship.collision));
        }
        EXPECT_EQ(game->session.score, 50 + c.bonus);
        EXPECT_EQ(game->session.message.text(), "Level: " + std::to_string(c.level));
        EXPECT_EQ(game->session.ship.shields, 1.0f) << "+0.2, capped at full";
        EXPECT_EQ(game->session.ship.hits + game->session.ship.shots, 0);
        // The UFO's delay is drawn at random, so only its range can be checked.
        EXPECT_GE(game->session.ufoTimer, 5.0f);
        EXPECT_LE(game->session.ufoTimer, 14.0f);
    }
}

TEST_F(SinglePlayerGameTest, ClearingALevelCountsAnAccuracyRoundOnlyAboveThreeQuartersOfShotsHit)
{
    // 4 of 5 is 0.8 and counts; 3 of 4 is exactly 0.75 and does not. No shots at all must give no
    // round either, although the ratio is then undefined.
    struct Case {
        int hits, shots;
        bool round;
    } cases[] = {{4, 5, true}, {3, 4, false}, {0, 0, false}, {0, 3, false}, {2, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.shots));
        freshGame();
        game->session.state = GameState::Playing;
        game->session.asteroids.clear();
        game->session.ship.hits = c.hits;
        game->session.ship.shots = c.shots;
        game->session.updateWorld();
        EXPECT_EQ(game->session.state, GameState::LevelComplete);
        // The level number moves on as soon as the field is empty, while the next level's
        // asteroids are in place only once LevelComplete has ended.
        EXPECT_EQ(game->session.level, 2);
        EXPECT_EQ(game->session.accuracyRounds, c.round ? 1 : 0);
        EXPECT_EQ(game->session.message.text(), c.round ? "Level Complete\nAccuracy Round!" : "Level Complete");
        EXPECT_EQ(game->session.message.timeLeft, 5.0f);
    }
}

TEST_F(SinglePlayerGameTest, BulletHitsScoreBySizeAndSplitTheAsteroid)
{
    struct Case {
        int sizeClass, points, pieces;
    } cases[] = {{Asteroid::big, 100, 2}, {Asteroid::medium, 200, 4}, {Asteroid::small, 400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        playQuietly();
        // The cases share one game, so score and hits are put back before each.
        game->session.score = 0;
        game->session.ship.hits = 0;
        Asteroid& target = addAsteroid(c.sizeClass, 200.0f, 200.0f);
        Bullet& bullet = addBullet(200.0f, 200.0f);
        game->session.updateWorld();
        EXPECT_EQ(game->session.score, c.points);
        EXPECT_EQ(game->session.ship.hits, 1);
        // The reference is still good after the hit, because a destroyed asteroid stays in the
        // list for a while.
        EXPECT_TRUE(target.isDead());
        EXPECT_EQ(bullet.age, Bullet::lifetime) << "the bullet is spent";
        // Two besides the pieces: the still asteroid from playQuietly() and the destroyed target.
        // A big asteroid thus gives 2 + 2 = 4 and a medium one 2 + 4 = 6.
        EXPECT_EQ(game->session.asteroids.asteroids.count(), 2 + c.pieces);
    }
}

TEST_F(SinglePlayerGameTest, TheMultiplierDoublesSixAsteroidHitsAndUfoHitsDoNotUseItUp)
{
    playQuietly();
    game->session.applyPowerUp(PowerUpKind::Multiplier);
    for (int hit = 1; hit <= 3; ++hit)
        EXPECT_EQ(shootSmallAsteroid(), 800) << "hit " << hit;

    game->session.ufo.launch();
    // Placed by hand after the launch, so the spot the launch chose does not matter and the bullet
    // is sure to meet it.
    game->session.ufo.x = -300.0f;
    game->session.ufo.y = 250.0f;
    addBullet(-300.0f, 250.0f);
    const int before = game->session.score;
    game->session.updateWorld();
    game->session.ship.clearBullets();
    EXPECT_TRUE(game->session.ufo.isDead());
    EXPECT_EQ(game->session.score - before, 800);
    // Still three, as before the UFO was shot: only asteroid hits are counted.
    EXPECT_EQ(game->session.multiplierHits, 3);

    game->session.applyPowerUp(PowerUpKind::Multiplier);
    EXPECT_EQ(game->session.multiplierHits, 3) << "taking it again does not extend it";
    for (int hit = 4; hit <= 6; ++hit)
        EXPECT_EQ(shootSmallAsteroid(), 800) << "hit " << hit;
    // The sixth hit switches the multiplier off and clears its count, so a later pick-up starts
    // from zero.
    EXPECT_FALSE(game->session.multiplierActive);
    EXPECT_EQ(game->session.multiplierHits, 0);
    EXPECT_EQ(shootSmallAsteroid(), 400) << "the seventh hit scores normally";
}

TEST_F(SinglePlayerGameTest, PowerUpsApplyTheirEffectAndShowTheirName)
{
    struct Case {
        PowerUpKind kind;
        const char* message; // nullptr: the current message stays
        // Runs before the power-up is applied and sets the one value whose change, or lack of
        // change, check looks at.
        std::function<void(SinglePlayerGame&)> prepare;
        std::function<void(SinglePlayerGame&)> check;
    };
    // Shields at 0.5 gain 0.2, but 0.8 stays as it is, although the message is shown both times.
    // Cannons and Invulnerability restart their running time at 0, while the Multiplier keeps the
    // hits already counted.
    const Case cases[] = {
        {PowerUpKind::Shields, "Shields Boosted", [](SinglePlayerGame& g) { g.session.ship.shields = 0.5f; },
         [](SinglePlayerGame& g) { EXPECT_FLOAT_EQ(g.session.ship.shields, 0.7f); }},
        {PowerUpKind::Shields, "Shields Boosted", [](SinglePlayerGame& g) { g.session.ship.shields = 0.8f; },
         [](SinglePlayerGame& g) { EXPECT_EQ(g.session.ship.shields, 0.8f); }},
        {PowerUpKind::Cannons, "Cannons Added", [](SinglePlayerGame& g) { g.session.ship.cannonsTime = 3.0f; },
         [](SinglePlayerGame& g) {
             EXPECT_TRUE(g.session.ship.cannons);
             EXPECT_EQ(g.session.ship.cannonsTime, 0.0f);
         }},
        {PowerUpKind::ExtraLife, "Extra Life", [](SinglePlayerGame&) {},
         [](SinglePlayerGame& g) { EXPECT_EQ(g.session.ship.lives, 3); }},
        {PowerUpKind::Empty, "Empty!", [](SinglePlayerGame&) {},
         [](SinglePlayerGame& g) { EXPECT_EQ(g.session.ship.shields, 1.0f); }},
        {PowerUpKind::Bomb, nullptr, [](SinglePlayerGame& g) { g.session.special.x = g.session.ship.x + 10.0f; },
         [](SinglePlayerGame& g) {
             EXPECT_FLOAT_EQ(g.session.ship.velocity.magnitude, 350.0f);
             // The pick-up lies 10 to the right, so the push goes left. That direction can come
             // out as 180 or -180, hence the absolute value.
             EXPECT_NEAR(std::abs(g.session.ship.velocity.direction), 180.0f, 0.01f) << "away from the pick-up";
             EXPECT_FALSE(g.session.special.fragments.isFinished());
             EXPECT_EQ(g.session.ship.shields, 1.0f);
         }},
        {PowerUpKind::Invulnerability, "Invulnerability",
         [](SinglePlayerGame& g) { g.session.ship.invulnerableTime = 2.0f; },
         [](SinglePlayerGame& g) {
             EXPECT_TRUE(g.session.ship.invulnerable);
             EXPECT_EQ(g.session.ship.invulnerableTime, 0.0f);
         }},
        {PowerUpKind::Multiplier, "Point 2x Multiplier", [](SinglePlayerGame& g) { g.session.multiplierHits = 2; },
         [](SinglePlayerGame& g) {
             EXPECT_TRUE(g.session.multiplierActive);
             EXPECT_EQ(g.session.multiplierHits, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        freshGame();
        // On the ship's own height, so that the bomb's push is exactly horizontal.
        game->session.special.y = game->session.ship.y;
        c.prepare(*game);
        game->session.applyPowerUp(c.kind);
        c.check(*game);
        EXPECT_EQ(game->session.message.text(), c.message ? c.message : "Level: 1");
        // A power-up's message lasts 1.5 s; the bomb has none, so the level announcement keeps its
        // full 3 s.
        EXPECT_EQ(game->session.message.timeLeft, c.message ? 1.5f : 3.0f);
    }
}

// The ship takes the pick-up once for each seed of a sweep; what it gets is
// told from what a player sees, not from the draw. A kind that no seed ever
// gives, or a pick-up that does two things at once, is a fault.
TEST_F(SinglePlayerGameTest, TakingThePickupGivesEveryKindEachWithItsOwnEffect)
{
    std::map<std::string, int> seen;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        freshGame();
        playQuietly();
        Session& session = game->session;
        // Low enough for a boost to show: 0.5 becomes 0.7, above the 0.6 tested below.
        session.ship.shields = 0.5f;
        const int lives = session.ship.lives;
        session.special.visible = true;
        // Within the ship's reach, so the very next frame takes it.
        session.special.x = session.ship.x + 10.0f;
        session.special.y = session.ship.y;
        // Seeded after freshGame(), which sets a seed of its own, and right before the frame that
        // draws the kind.
        gameRandom::seed(seed);
        frames(1);
        ASSERT_FALSE(session.special.visible) << "taken";

        const std::string message = session.message.text();
        // Collects every effect that is visible, not just the first found, so that a pick-up doing
        // two things gives two entries and fails.
        std::vector<std::string> effects;
        if (session.ship.shields > 0.6f && message == "Shields Boosted")
            effects.push_back("shields");
        if (session.ship.cannons && message == "Cannons Added")
            effects.push_back("cannons");
        if (session.ship.lives == lives + 1 && message == "Extra Life")
            effects.push_back("life");
        if (message == "Empty!")
            effects.push_back("empty");
        // The bomb shows no message, so the announcement from the start of the session must still
        // be there.
        if (session.ship.velocity.magnitude > 300.0f && !session.special.fragments.isFinished() &&
            message == "Level: 1")
            effects.push_back("bomb");
        if (session.ship.invulnerable && message == "Invulnerability")
            effects.push_back("invulnerability");
        if (session.multiplierActive && message == "Point 2x Multiplier")
            effects.push_back("multiplier");
        ASSERT_EQ(effects.size(), 1u) << "message \"" << message << "\"";
        ++seen[effects.front()];
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(Special::kindCount));
    // 200 draws over seven kinds make about 28 each, so a minimum above 10 leaves room for chance.
    // The seeds are fixed, so the counts do not change between runs.
    for (const auto& [effect, count] : seen)
        EXPECT_GT(count, 10) << effect << ": about one pick-up in " << Special::kindCount;
}

TEST_F(SinglePlayerGameTest, RammingShovesTheShipAndOnlyBreaksTheAsteroidOutsideTheIntro)
{
    // During the intro the shove is a quarter of that in play: 75 against 300 for a big asteroid,
    // 25 against 100 for a small one.
    struct Case {
        GameState state;
        int sizeClass;
        float force;
        bool destroyed;
    } cases[] = {
        {GameState::LevelIntro, Asteroid::big, 75.0f, false},   {GameState::LevelIntro, Asteroid::medium, 50.0f, false},
        {GameState::LevelIntro, Asteroid::small, 25.0f, false}, {GameState::Playing, Asteroid::big, 300.0f, true},
        {GameState::Playing, Asteroid::small, 100.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + "/" + std::to_string(c.sizeClass));
        freshGame();
        game->session.state = c.state;
        game->session.asteroids.clear();
        game->session.ship.protectTime = Ship::protectionSeconds; // a hit would count
        // 20 to the right of the ship and level with it, so they overlap and the shove points
        // straight left.
        Asteroid& rock = addAsteroid(c.sizeClass, game->session.ship.x + 20.0f, game->session.ship.y);
        game->session.updateWorld();
        EXPECT_FLOAT_EQ(game->session.ship.velocity.magnitude, c.force);
        EXPECT_NEAR(std::abs(game->session.ship.velocity.direction), 180.0f, 0.01f);
        EXPECT_EQ(rock.isDead(), c.destroyed);
        // In play the ramming costs one hit of 0.2; during the intro the shield is untouched even
        // though the protection has run out.
        EXPECT_FLOAT_EQ(game->session.ship.shields, c.destroyed ? 0.8f : 1.0f);
        EXPECT_EQ(game->session.score, 0) << "ramming scores nothing";
        EXPECT_EQ(game->session.state, c.state);
    }
}

// Between plays the pick-up stays where it is and its timers wait, but its ring
// of sparks turns on, 4 degrees a frame, as in play.
TEST_F(SinglePlayerGameTest, ThePickupsSparksTurnInEveryStateBetweenPlays)
{
    for (GameState state :
         {GameState::LevelIntro, GameState::LevelComplete, GameState::Respawning, GameState::GameOver}) {
        freshGame();
        Special& special = game->session.special;
        game->session.state = state;
        special.visible = true;
        special.x = 300.0f;
        special.y = -200.0f;
        // Compared after the frames, to show that only the ring has moved on.
        const float clock = special.clock;
        frames(10);
        // Ten frames of 4 degrees make 40.
        EXPECT_NEAR(special.spin, 40.0f * degreesToRadians, 1e-5f) << "in state " << static_cast<int>(state);
        EXPECT_EQ(special.x, 300.0f);
        EXPECT_EQ(special.clock, clock) << "its timers wait";
    }
}

TEST_F(SinglePlayerGameTest, TheFirstRespawnWaitsFourSecondsLaterOnesThreeAndRestartBringsFourBack)
{
    playQuietly();
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::Respawning);
    EXPECT_EQ(game->session.message.text(), "Respawning...");
    // The first wait of a game is longer, and this holds per game, not per process: the restart
    // further down brings it back.
    EXPECT_EQ(game->session.message.timeLeft, 4.0f);
    EXPECT_NEAR(secondsIn(GameState::Respawning), 4.0f, 0.015f);
    EXPECT_EQ(game->session.state, GameState::Playing) << "no level announcement after a respawn";
    EXPECT_FALSE(game->session.ship.isDead());
    EXPECT_EQ(game->session.ship.lives, 1);

    destroyShip();
    EXPECT_NEAR(secondsIn(GameState::Respawning), 3.0f, 0.015f);
    EXPECT_EQ(game->session.ship.lives, 0);

    // 400 ms, more than the 300 a timed key needs before it acts.
    frames(40);
    tap(Key::R);
    EXPECT_EQ(game->session.state, GameState::LevelIntro);
    EXPECT_EQ(game->session.ship.lives, 2);
    // After the restart the game is in its intro, so it has to be put into play before the ship
    // can be lost again.
    playQuietly();
    destroyShip();
    EXPECT_NEAR(secondsIn(GameState::Respawning), 4.0f, 0.015f);
}

TEST_F(SinglePlayerGameTest, TheFirstLevelCompleteLastsFiveSecondsLaterOnesThreeAndRestartBringsFiveBack)
{
    auto clearField = [this] {
        game->session.state = GameState::Playing;
        game->session.asteroids.clear();
        frames(1);
        // An ASSERT inside a lambda leaves only the lambda; the test itself goes on with the next
        // line.
        ASSERT_EQ(game->session.state, GameState::LevelComplete);
    };
    clearField();
    EXPECT_NEAR(secondsIn(GameState::LevelComplete), 5.0f, 0.015f);
    EXPECT_EQ(game->session.state, GameState::LevelIntro);
    EXPECT_EQ(game->session.level, 2);
    EXPECT_EQ(game->session.asteroids.asteroids.count(), 4);
    // The bonus for reaching level 2; level 3 adds 2000 more, which gives the 3000 below.
    EXPECT_EQ(game->session.score, 1000);
    EXPECT_NEAR(secondsIn(GameState::LevelIntro), 3.0f, 0.015f);

    clearField();
    EXPECT_NEAR(secondsIn(GameState::LevelComplete), 3.0f, 0.015f);
    EXPECT_EQ(game->session.level, 3);
    EXPECT_EQ(game->session.asteroids.asteroids.count(), 5);
    EXPECT_EQ(game->session.score, 3000);

    // The restart is pressed during an intro, so it is not tied to a game that is over.
    tap(Key::R);
    EXPECT_EQ(game->session.level, 1);
    EXPECT_EQ(game->session.score, 0);
    EXPECT_EQ(game->session.asteroids.asteroids.count(), 3);
    clearField();
    EXPECT_NEAR(secondsIn(GameState::LevelComplete), 5.0f, 0.015f);
}

// With the field empty and the shields gone in the same frame, both endings are due. The death is
// handled first and the level stays at 1. The field is still empty once a new ship is there, so
// the level completes one frame after play resumes.
TEST_F(SinglePlayerGameTest, ADeathInTheFrameThatEmptiesTheFieldComesFirst)
{
    struct Case {
        int lives;
        GameState endState;
    } cases[] = {{2, GameState::Respawning}, {0, GameState::EnterName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        freshGame();
        game->session.state = GameState::Playing;
        // Any score above zero enters the empty table, so losing the last ship leads to EnterName
        // and not to GameOver.
        game->session.score = 100;
        game->session.ship.lives = c.lives;
        game->session.asteroids.clear();
        destroyShip();
        EXPECT_EQ(game->session.state, c.endState);
        EXPECT_EQ(game->session.level, 1);
        if (c.endState == GameState::Respawning) {
            secondsIn(GameState::Respawning);
            EXPECT_EQ(game->session.state, GameState::Playing);
            frames(1);
            EXPECT_EQ(game->session.state, GameState::LevelComplete) << "cleared once a ship is back";
            EXPECT_EQ(game->session.level, 2);
        }
    }
}

TEST_F(SinglePlayerGameTest, PauseFreezesTheWorldWhileTheMessageAndTheKeysRun)
{
    playQuietly();
    Asteroid& rock = *game->session.asteroids.asteroids.begin();
    rock.velocity = PolarVector(90.0f, 50.0f);
    frames(40); // no key acts during its first 300 ms
    // Pausing changes the text but keeps the time left, so the message clock can be followed
    // through the pause.
    game->session.message.timeLeft = 0.5f;
    tap(Key::P);
    ASSERT_TRUE(game->paused);
    EXPECT_EQ(game->session.message.text(), "Paused");
    // Taken after the frame that paused, so whatever differs later has moved during the pause.
    const float rockY = rock.y, ufoTimer = game->session.ufoTimer, specialClock = game->session.special.clock;

    // Thrust held through the pause must not reach the ship, now or later.
    Keyboard::setDown(Key::Up, true);
    frames(100);
    Keyboard::setDown(Key::Up, false);
    EXPECT_EQ(rock.y, rockY);
    EXPECT_EQ(game->session.ship.velocity.magnitude, 0.0f);
    EXPECT_EQ(game->session.ufoTimer, ufoTimer);
    EXPECT_EQ(game->session.special.clock, specialClock);
    EXPECT_FALSE(game->session.message.isExpired()) << "Paused stays on screen";
    // 0.5 less 101 frames of 0.01 s, the one that paused and the hundred after it, is -0.51.
    EXPECT_NEAR(game->session.message.timeLeft, -0.51f, 0.001f) << "the message clock keeps running";

    // F still acts while the world is frozen.
    tap(Key::F);
    EXPECT_TRUE(game->view.showFps);
    frames(40);
    tap(Key::P);
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(game->session.message.isExpired());
    frames(1);
    EXPECT_GT(rock.y, rockY) << "play resumes where it stopped";

    frames(40);
    tap(Key::P);
    frames(40);
    game->session.score = 700;
    tap(Key::R);
    EXPECT_FALSE(game->paused) << "the new game is not left frozen behind the pause";
    EXPECT_EQ(game->session.score, 0);
    EXPECT_EQ(game->session.message.text(), "Level: 1");
    // An exact comparison works here: 300 x 0.01f rounds to 3.0f. An intro still frozen would run
    // into the cap and give 20.
    EXPECT_EQ(secondsIn(GameState::LevelIntro), 3.0f) << "its announcement counts down and play begins";
    EXPECT_EQ(game->session.state, GameState::Playing);
}

// A frame without the window's focus pauses the game as P does, and the game
// stays paused, showing it, once the focus is back, until the player
// unpauses. A game already paused stays so, and a name being typed is not
// interrupted.
TEST_F(SinglePlayerGameTest, AFrameWithoutTheFocusPausesUntilThePlayerUnpauses)
{
    // Does the same as frames(), but clears the focus flag in the frame after reading it, since a
    // test cannot take the focus from the window.
    auto unfocused = [this](int count) {
        for (int i = 0; i < count; ++i) {
            Clock::advance(10);
            Frame frame = input->read();
            frame.focused = false;
            game->advanceFrame(frame);
        }
    };
    playQuietly();
    Asteroid& rock = *game->session.asteroids.asteroids.begin();
    rock.velocity = PolarVector(90.0f, 50.0f);
    frames(40);
    ASSERT_FALSE(game->paused);
    // A single frame is enough to pause; the fifty that follow must not toggle it back.
    unfocused(1);
    ASSERT_TRUE(game->paused) << "one frame without the focus pauses";
    EXPECT_EQ(game->session.message.text(), "Paused");
    const float rockY = rock.y;
    unfocused(50);
    // Two seconds with the focus back, long enough for a timed message to expire or for play to
    // resume by itself.
    frames(200);
    EXPECT_TRUE(game->paused) << "the focus back, the game waits for the player";
    EXPECT_EQ(game->session.message.text(), "Paused");
    EXPECT_FALSE(game->session.message.isExpired());
    EXPECT_EQ(rock.y, rockY);
    tap(Key::P);
    EXPECT_FALSE(game->paused);
    frames(1);
    EXPECT_GT(rock.y, rockY) << "play resumes where it stopped";

    frames(40);
    tap(Key::P);
    ASSERT_TRUE(game->paused);
    frames(40);
    unfocused(3);
    EXPECT_TRUE(game->paused) << "a paused game is not unpaused by the focus";
    EXPECT_EQ(game->session.message.text(), "Paused");

    frames(40);
    tap(Key::P);
    ASSERT_FALSE(game->paused);
    // Set directly, because only the state matters for whether losing the focus pauses.
    game->session.state = GameState::EnterName;
    unfocused(3);
    EXPECT_FALSE(game->paused) << "a name being typed is left alone";
}

// The notice goes above the instructions, which are there while paused and
// after, and Enter still leaves.
TEST_F(SinglePlayerGameTest, PausingAtGameOverKeepsItsInstructionsOnScreen)
{
    const std::string gameOver = "Game Over\n\nPress R to restart\nPress Enter to return to menu";
    // A full table of 1000s on disk keeps the score of this game out, so the lost ship leads to
    // GameOver and not to name entry.
    HighScoreTable full{};
    for (HighScoreEntry& entry : full)
        entry.score = 1000;
    const HighScoreBytes bytes = encodeHighScores(full);
    writeFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    playQuietly();
    game->session.ship.lives = 0;
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::GameOver);
    frames(40);
    tap(Key::P);
    ASSERT_TRUE(game->paused);
    EXPECT_EQ(game->session.message.text(), "Paused\n\n" + gameOver);
    frames(200);
    EXPECT_FALSE(game->session.message.isExpired());
    tap(Key::P);
    EXPECT_FALSE(game->paused);
    // Unpausing takes away only the notice; elsewhere it would let the message expire.
    EXPECT_EQ(game->session.message.text(), gameOver);
    frames(200);
    EXPECT_FALSE(game->session.message.isExpired()) << "the instructions stay after the pause";

    frames(40);
    tap(Key::P);
    Keyboard::setDown(Key::Enter, true);
    frames(1);
    EXPECT_FALSE(game->running) << "Enter leaves while paused";
}

TEST_F(SinglePlayerGameTest, AGameOverWithoutAQualifyingScoreWaitsForEnter)
{
    HighScoreTable full{};
    for (HighScoreEntry& entry : full)
        entry.score = 1000;
    const HighScoreBytes bytes = encodeHighScores(full);
    writeFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    playQuietly();
    // Equal to the lowest entry: a tie does not qualify.
    game->session.score = 1000;
    game->session.ship.lives = 0;
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::GameOver);
    EXPECT_EQ(game->session.message.text(), "Game Over\n\nPress R to restart\nPress Enter to return to menu");
    EXPECT_TRUE(game->session.message.persistent);
    EXPECT_TRUE(game->session.ufo.isDead());
    // 0.2 s without a key: the game must not leave by itself.
    frames(20);
    EXPECT_TRUE(game->running);
    Keyboard::setDown(Key::Enter, true);
    frames(1);
    EXPECT_FALSE(game->running);
}

// Names are typed through the keyboard's key-press signal, as the event pump
// delivers them: letters with their character, Enter as 13, Backspace as 8.
TEST_F(SinglePlayerGameTest, NameEntryKeepsEightPrintableCharactersAndStoresTheResult)
{
    auto type = [this](const std::string& text) {
        // The key is worked out from its distance to A, so this helper takes capital letters only.
        for (char c : text)
            press(static_cast<Key>(static_cast<int>(Key::A) + (c - 'A')), c);
    };
    playQuietly();
    game->session.score = 2500;
    game->session.level = 3;
    game->session.accuracyRounds = 1;
    game->session.ship.lives = 0;
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::EnterName);
    const std::string prompt = std::string(namePrompt) + "\n(up to 8 characters)\n";
    EXPECT_EQ(game->session.message.text(), prompt) << "the prompt says how long the name may be";
    EXPECT_TRUE(game->session.message.persistent);

    press(Key::Backspace, 8);
    EXPECT_STREQ(game->name, "") << "Backspace on an empty name";
    type("ABCDEFGH");
    EXPECT_EQ(game->session.message.text(), prompt + "ABCDEFGH") << "eight fit without a word";
    type("IJ");
    EXPECT_STREQ(game->name, "ABCDEFGH");
    const std::string full = std::string(namePrompt) + "\n(the name is full, up to 8 characters)\n";
    EXPECT_EQ(game->session.message.text(), full + "ABCDEFGH") << "a refused ninth character says why";
    EXPECT_TRUE(game->nameCursor.showsRefusal());
    // 1.4 s of the notice's 1.5; the twenty frames after that bring it to 1.6 and the plain prompt
    // returns.
    frames(140);
    EXPECT_EQ(game->session.message.text(), full + "ABCDEFGH") << "for a second and a half";
    frames(20);
    EXPECT_EQ(game->session.message.text(), prompt + "ABCDEFGH");
    press(Key::Backspace, 8);
    EXPECT_STREQ(game->name, "ABCDEFG") << "Backspace still works once the name is full";
    // After the Backspace there is room for X as the eighth character; Y is refused, which brings
    // the notice back.
    type("XY");
    EXPECT_STREQ(game->name, "ABCDEFGX");
    EXPECT_EQ(game->session.message.text(), full + "ABCDEFGX");

    // Cuts the name to ABC by hand. Length and terminator must change together, since the name is
    // read as a C string.
    game->nameLength = 3;
    game->name[3] = '\0';
    press(Key::Backspace, 8);
    press(Key::Enter, 13);
    press(Key::Tab, 9);
    EXPECT_STREQ(game->name, "AB") << "Enter and other control characters add nothing";

    // The table that follows marks the result just entered.
    Keyboard::setDown(Key::Enter, true);
    Clock::advance(10);
    // frame() is used here and not advanceFrame(), because it returns the mode to be shown next.
    const std::unique_ptr<Mode> shown = game->frame(input->read());
    const auto* table = dynamic_cast<const HighScoreScreen*>(shown.get());
    ASSERT_NE(table, nullptr);
    // The table was empty, so the result goes to the top row.
    EXPECT_EQ(table->highlightedRow, 0);
    EXPECT_FALSE(game->running);
    EXPECT_STREQ(highScores[0].name, "AB");
    EXPECT_EQ(highScores[0].score, 2500);
    EXPECT_EQ(highScores[0].level, 3);
    EXPECT_EQ(highScores[0].accuracyRounds, 1);
    EXPECT_EQ(readFile().size(), highScoreFileSize);
}

namespace {

// A strip of the drawn frame, copied so that two drawings can be compared. Positions are given
// from the top of the screen, while OpenGL counts rows from the bottom.
struct ScreenBand {
    int top, height;
    std::vector<uint8_t> rgb;

    // Every row from top to top + height, all 1024 columns.
    ScreenBand(int top_, int height_) : top(top_), height(height_), rgb(size_t(1024 * height_) * 3)
    {
        render::finish();
        glReadBuffer(GL_BACK);
        // Rows are packed without padding, as at() assumes when it works out an offset.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The lowest row of the strip in OpenGL's count: top 400 and height 30 start at 768 - 430
        // = 338.
        glReadPixels(0, 768 - top - height, 1024, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    }

    // The bottom row is stored first, so y is mirrored: with top 400 and height 30, y 429 is row 0
    // and y 400 is row 29. y must lie inside the strip.
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(top + height - 1 - y) * 1024 + size_t(x)) * 3]; }
};

} // namespace

// The cursor stands just after the name on the name's line, whatever its
// length, blinks every half second of frame time and shows again at each key.
TEST_F(SinglePlayerGameTest, NameEntryShowsABlinkingCursorAfterTheName)
{
    playQuietly();
    game->session.score = 900;
    game->session.ship.lives = 0;
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::EnterName);
    const int lineHeight = testFont().lineHeight();
    const int nameTop = 384 + 3 * (lineHeight + 1); // under the prompt's three lines
    for (const std::string typed : {"", "AB", "WWWWWWWW"}) {
        SCOPED_TRACE(typed);
        game->nameLength = 0;
        game->name[0] = '\0';
        for (char c : typed)
            press(Key::W, c);
        const int nameWidth = testFont().textWidth(typed);
        // The name is centred on 512. Subtracting the halved width keeps the odd pixel on the
        // right: a width of 101 runs from 462 to 563.
        const int nameRight = 512 + nameWidth - nameWidth / 2;

        // Starts the blink afresh, so the first picture surely has the cursor and one blink later
        // the second surely has not.
        game->nameCursor.show();
        game->draw(testLook());
        const ScreenBand on(nameTop - lineHeight, 3 * lineHeight);
        game->nameCursor.advance(TextCursor::blinkSeconds);
        game->draw(testLook());
        const ScreenBand off(nameTop - lineHeight, 3 * lineHeight);
        // The limits start inside out, so the first differing pixel sets all four.
        int barPixels = 0, left = 1024, right = -1, top = 768, bottom = -1;
        for (int y = on.top; y < on.top + on.height; ++y)
            for (int x = 0; x < 1024; ++x)
                if (!std::equal(on.at(x, y), on.at(x, y) + 3, off.at(x, y))) {
                    ++barPixels;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // Nothing but the cursor differs between the two pictures, so the differing pixels are its
        // bar: at least two wide and nearly as high as the line.
        EXPECT_GE(barPixels, 2 * (lineHeight - 8));
        EXPECT_GE(left, nameRight) << "after the name";
        EXPECT_LE(right, nameRight + 6) << "close to it";
        EXPECT_GE(top, nameTop);
        EXPECT_LT(bottom, nameTop + lineHeight) << "on the name's line";
    }

    press(Key::Backspace, 8); // the name was full
    // 0.49 s after the key, just before the half second; two more frames make 0.51 and the cursor
    // is off.
    frames(49);
    EXPECT_TRUE(game->nameCursor.isOn());
    frames(2);
    EXPECT_FALSE(game->nameCursor.isOn()) << "off after half a second";
    press(Key::B, 'b');
    EXPECT_TRUE(game->nameCursor.isOn()) << "a key shows it at once";
}

TEST_F(SinglePlayerGameTest, EscapeDuringNameEntryLeavesWithoutStoringTheScore)
{
    playQuietly();
    game->session.score = 900;
    game->session.ship.lives = 0;
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::EnterName);
    Keyboard::setDown(Key::Escape, true);
    ModeStack modes;
    // The stack takes the game over and game is null from here on, which the reset() in TearDown
    // accepts.
    modes.push(std::move(game), {});
    modes.step(input->read());
    EXPECT_TRUE(modes.empty()) << "Escape left the game";
    EXPECT_FALSE(std::filesystem::exists(highScoreFileName));
    // The table in memory must be untouched as well, not only the file.
    EXPECT_EQ(highScores[0].score, 0);
}

// A file-size limit makes the write fail for every user, root included, as a
// full disk would. The game goes on: the result stays in the table, the table
// screen says why it was not saved, and the next save writes it after all.
TEST_F(SinglePlayerGameTest, AHighScoreThatCannotBeWrittenStaysInTheTableAndIsSavedNextTime)
{
    // An older result on disk shows both that a failed save leaves the file whole and that the new
    // entry is merged with it.
    HighScoreTable old{};
    old[0].score = 50;
    const HighScoreBytes bytes = encodeHighScores(old);
    const std::vector<uint8_t> oldFile(bytes.begin(), bytes.end());
    writeFile(oldFile);
    playQuietly();
    game->session.score = 900;
    game->session.ship.lives = 0;
    destroyShip();
    ASSERT_EQ(game->session.state, GameState::EnterName);

    // The limit holds for every file the process writes, standard output too
    // when it goes to a file that is already longer: the console line goes to
    // a fresh capture file instead, which it does not fill.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit tiny = previous;
    // Only the soft limit is lowered, so the process can raise it again without special rights.
    tiny.rlim_cur = 100;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // game can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStdout();
    setrlimit(RLIMIT_FSIZE, &tiny);
    Keyboard::setDown(Key::Enter, true);
    EXPECT_NO_THROW(frames(1));
    // Lifted before the checks, so that a failing one can still write its report.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "High scores could not be saved: Could not write 'highscores.dat': File too large\n");

    EXPECT_FALSE(game->running) << "the name entry ended as usual";
    EXPECT_EQ(readFile(), oldFile);
    EXPECT_EQ(highScoreStatus().problem,
              "High scores could not be saved:\nCould not write 'highscores.dat': File too large");
    loadHighScores(); // as the table screen and the next game over do
    EXPECT_EQ(highScores[0].score, 900) << "the unsaved result is not thrown away by a reload";
    EXPECT_EQ(highScores[1].score, 50);

    // Adding any other result saves the whole table again, including the 900 that could not be
    // written before.
    HighScoreEntry later;
    later.score = 70;
    insertHighScore(later);
    EXPECT_EQ(highScoreStatus().problem, "");
    // Emptied in memory, so that the values below can come only from the file.
    highScores = HighScoreTable{};
    loadHighScores();
    EXPECT_EQ(highScores[0].score, 900);
    EXPECT_EQ(highScores[1].score, 70);
    EXPECT_EQ(highScores[2].score, 50);
}

namespace {

void pushKey(Uint32 type, SDL_Keycode code)
{
    // SDL_PushEvent copies the event into the queue, so a local one will do.
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
}

// One character typed on a keyboard, as the event pump receives it: the key
// goes down, its text arrives, the key comes up.
void pushTyped(char c)
{
    // SDL's key codes for letters are the lower-case ones; the case of the character travels in
    // the text event. The cast is needed because tolower is undefined for negative values.
    const SDL_Keycode code = c == ' ' ? SDLK_SPACE : SDL_Keycode(std::tolower(static_cast<unsigned char>(c)));
    pushKey(SDL_KEYDOWN, code);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event is zeroed, so the single character is already terminated.
    text.text.text[0] = c;
    SDL_PushEvent(&text);
    pushKey(SDL_KEYUP, code);
}

} // namespace

// A name typed on the keyboard through the event pump and the game's bound
// keys, as in play: spaces are characters like any other, anywhere in the
// name, and the table and the file keep exactly the first eight characters.
TEST_F(SinglePlayerGameTest, ANameTypedWithSpacesIsStoredExactlyUpToEightCharacters)
{
    Bindings fireOnK;
    // A key bound to an action must still type its letter while a name is entered.
    fireOnK.bind(GameAction::Fire, Key::K);
    const struct {
        const char* what;
        Bindings bindings;
        std::string typed;
        std::string stored;
    } cases[] = {
        {"a space inside", Bindings{}, "JO BLOGG", "JO BLOGG"},
        {"a ninth character is not added", Bindings{}, "JO BLOGGS", "JO BLOGG"},
        {"spaces first and last", Bindings{}, " Ab c ", " Ab c "},
        {"a space where the ninth would go", Bindings{}, "ABCDEFGH I", "ABCDEFGH"},
        {"with fire on K: its letter and the space both type", fireOnK, "k k", "k k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        // Both the table and the file are cleared, or the result of the previous case would be
        // loaded again and could take the first row.
        highScores = HighScoreTable{};
        std::filesystem::remove(highScoreFileName);
        Settings settings;
        settings.bindings = c.bindings;
        playerSettings::choose(settings);
        input->readGameActions(true); // as the runner reads a game's frames
        playQuietly();
        game->session.score = 1500;
        game->session.ship.lives = 0;
        destroyShip();
        ASSERT_EQ(game->session.state, GameState::EnterName);
        ASSERT_TRUE(game->wantsText());
        Keyboard::startTextInput(); // as the runner does while a mode wants text

        for (char ch : c.typed) {
            pushTyped(ch);
            // Runs the event pump, so the frame after it sees the character.
            Display::keepAlive();
            frames(1);
        }
        EXPECT_EQ(std::string(game->name), c.stored);
        // Only an attempted ninth character shows the notice: a name of exactly eight keeps the
        // plain prompt.
        const bool refused = c.typed.size() > HighScoreEntry::maxNameLength;
        const char* limit = refused ? "\n(the name is full, up to 8 characters)\n" : "\n(up to 8 characters)\n";
        EXPECT_EQ(game->session.message.text(), std::string(namePrompt) + limit + c.stored);

        // A key typed again in one pump waits a frame for its turn, and
        // Enter waits behind it; a few frames see them all.
        pushKey(SDL_KEYDOWN, SDLK_RETURN);
        pushKey(SDL_KEYUP, SDLK_RETURN);
        // Limited to twenty frames, so an Enter that is never taken fails the check below instead
        // of looping forever.
        for (int frame = 0; frame < 20 && game->running; ++frame) {
            Display::keepAlive();
            frames(1);
        }
        // Switched off before the ASSERT, which would leave the test at once.
        Keyboard::stopTextInput();
        ASSERT_FALSE(game->running) << "Enter confirms the name";

        EXPECT_EQ(highScores[0].shownName(), c.stored);
        const std::vector<uint8_t> file = readFile();
        ASSERT_EQ(file.size(), highScoreFileSize);
        // The first entry's name takes bytes 12 to 23 of the file. A shorter name is filled up
        // with zeros: JO BLOGG has eight characters and four zeros.
        std::string field(file.begin() + 12, file.begin() + 24);
        EXPECT_EQ(field, c.stored + std::string(12 - c.stored.size(), '\0')) << "the file's name field";
        highScores = HighScoreTable{};
        loadHighScores();
        EXPECT_EQ(highScores[0].shownName(), c.stored) << "read back";
        EXPECT_EQ(highScores[0].score, 1500);
    }
    // The chosen settings hold for the whole process, so the defaults are put back for the tests
    // that follow.
    playerSettings::choose(Settings{});
}
