/*
 * Checks the UFO's rules by pinning its random draws: launchWith finds a seed whose first two
 * draws give the wanted side and speed, and a test that needs a certain aiming error seeds again
 * just before the shot. Time passes only through the steps given to update(), so positions, timers
 * and fades can be worked out by hand. The last test turns this round: it runs through many seeds
 * and collects what comes out.
 */
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "support/WorldStandIns.h"
#include "world/Bullet.h"
#include "world/UFO.h"

using testing_support::launchWith;
using testing_support::seedWhere;
using testing_support::ShipStandIn;

namespace {

constexpr float radiansToDegrees = 57.29578f;

void advance(UFO& ufo, float seconds, float step)
{
    for (float t = 0.0f; t < seconds; t += step)
        ufo.update(step);
}

// Frames as the session runs them. Nothing needs drawing: a bullet stops its
// trail in its own update once it has expired.
void runFrames(UFO& ufo, int frames, float dt)
{
    for (int frame = 0; frame < frames; ++frame)
        ufo.update(dt);
}

// Counts its own destructions, to see who destroys the bullets.
class CountedBullet : public Bullet {
public:
    using Bullet::Bullet;
    ~CountedBullet() override { ++destroyed; }
    static int destroyed;
};
int CountedBullet::destroyed = 0;

} // namespace

struct CrossingCase {
    bool rightwards;
    int speed;
    float startX;
    float lifetime; // 1024 / speed in whole numbers
};

class UfoCrossingTest : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(UfoCrossingTest, LastsTheWholeSecondsOfArenaWidthOverSpeed)
{
    gameRandom::seed(1);
    const CrossingCase c = GetParam();
    UFO ufo;
    ShipStandIn ship(0, 0); // out of reach of both edges: no height is redrawn
    ufo.target = &ship.object;
    // The third draw of the sequence is the height.
    gameRandom::seed(launchWith(ufo, c.rightwards, c.speed));
    // Seeding with the returned seed replays the launch from its start. These two draws are the
    // side and the speed, thrown away to reach the height.
    gameRandom::next();
    gameRandom::next();
    const float expectedY = static_cast<float>(gameRandom::next() % 768 - 384);

    EXPECT_EQ(ufo.x, c.startX);
    EXPECT_EQ(ufo.y, expectedY);
    EXPECT_EQ(ufo.velocity.magnitude, static_cast<float>(c.speed));
    EXPECT_EQ(ufo.velocity.direction, c.rightwards ? 0.0f : 180.0f);
    EXPECT_EQ(ufo.lifetime, c.lifetime);
    EXPECT_EQ(ufo.angle, 90.0f);

    // These steps add up to exactly the whole lifetime, and the UFO must survive them; only the
    // update after them ends the crossing.
    advance(ufo, c.lifetime, 0.25f);
    EXPECT_TRUE(ufo.alive) << "still flying at the end of its time";
    ufo.update(0.25f);
    EXPECT_FALSE(ufo.alive);
    EXPECT_TRUE(ufo.fragments.isFinished()) << "running out of time leaves no wreck";
}

// The slowest and the fastest speed, each from both sides: 1024 / 85 is about 12.05 and 1024 / 129
// about 7.94, cut to 12 and 7 seconds.
INSTANTIATE_TEST_SUITE_P(SlowestAndFastest, UfoCrossingTest,
                         ::testing::Values(CrossingCase{true, 85, -488, 12}, CrossingCase{false, 85, 488, 12},
                                           CrossingCase{true, 129, -488, 7}, CrossingCase{false, 129, 488, 7}));

TEST(UfoTest, NeverStartsOnTheShip)
{
    gameRandom::seed(1);
    UFO ufo;
    ShipStandIn ship(0, 0, 500); // reaches both edges for heights within 190 px of the middle
    ufo.target = &ship.object;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        gameRandom::seed(seed);
        ufo.launch();
        EXPECT_FALSE(ufo.collidesWith(ship.object.collision)) << "seed " << seed;
    }
}

TEST(UfoTest, BobsThreeTimesTheSineOfItsPhaseEveryHundredthOfASecond)
{
    gameRandom::seed(1);
    UFO ufo;
    launchWith(ufo, true, 100);
    float startY = ufo.y;
    ufo.update(0.5f); // phase 0 moves nothing, then grows to pi / 2
    EXPECT_EQ(ufo.y, startY);
    EXPECT_NEAR(ufo.phase, 3.14159265f / 2, 1e-6f);

    // The bob uses the phase as the last update left it: 3 * sin(pi / 2) = 3 for a hundredth of a
    // second. The next step is a tenth as long and the sine is still about 1, which gives 0.3.
    ufo.update(0.01f);
    EXPECT_NEAR(ufo.y - startY, 3.0f, 1e-3f) << "downwards, one nominal frame's bob";
    const float afterOneFrame = ufo.y;
    ufo.update(0.001f);
    EXPECT_NEAR(ufo.y - afterOneFrame, 0.3f, 1e-3f) << "a tenth of a frame bobs a tenth as far";
}

TEST(UfoTest, FadesInOverTheFirstQuarterSecondAndOutOverTheLast)
{
    gameRandom::seed(1);
    UFO ufo;
    launchWith(ufo, true, 85); // 12 s
    EXPECT_EQ(ufo.alpha, 0.0f);
    ufo.update(0.125f);
    EXPECT_FLOAT_EQ(ufo.alpha, 0.5f);
    // 0.125 + 11.625 = 11.75 s of the 12 have passed, so the fade-out is just about to begin.
    // Another 0.125 s leaves half of the last quarter second, hence an alpha of 0.5.
    advance(ufo, 11.625f, 0.125f); // 0.25 s left
    EXPECT_FLOAT_EQ(ufo.alpha, 1.0f);
    ufo.update(0.125f);
    EXPECT_FLOAT_EQ(ufo.alpha, 0.5f);
}

TEST(UfoTest, FiresEveryThreeSecondsAndKeepsTheTimerAcrossCrossings)
{
    gameRandom::seed(1);
    UFO ufo;
    ShipStandIn ship(0, 0);
    ufo.target = &ship.object;
    launchWith(ufo, true, 85);
    // With 0.5 s frames the timer reaches 0 after 6 frames, goes negative in
    // the 7th and fires in the 8th.
    advance(ufo, 3.5f, 0.5f);
    EXPECT_TRUE(ufo.bullets.empty());
    ufo.update(0.5f);
    ASSERT_EQ(ufo.bullets.count(), 1);
    EXPECT_EQ(ufo.fireTimer, 3.0f);

    // The shot set the timer to 3, and five frames bring it to 0.5. After the relaunch two frames
    // take it through 0 to -0.5, and the third fires. Had launch() reset the timer, that third
    // frame would not fire.
    advance(ufo, 2.5f, 0.5f); // 0.5 s left on the timer
    ufo.stop();
    launchWith(ufo, true, 85);
    advance(ufo, 1.0f, 0.5f);
    EXPECT_EQ(ufo.fireTimer, -0.5f);
    ufo.update(0.5f);
    EXPECT_EQ(ufo.fireTimer, 3.0f) << "the new crossing fires on the old timer";
    // The bullet of the first crossing would be several seconds old by now, so an age of one frame
    // shows that begin() is the new shot.
    EXPECT_EQ(ufo.bullets.begin()->age, 0.5f) << "a fresh bullet, moved once";
}

struct AimCase {
    float shipDx, shipDy; // from the UFO
    int errorDraw;        // gameRandom::next() % 45
    float expectedDirection;
};

class UfoAimTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(UfoAimTest, AimsAtTheShipWithAnErrorOfMinus23ToPlus21Degrees)
{
    gameRandom::seed(1);
    const AimCase c = GetParam();
    UFO ufo;
    launchWith(ufo, true, 100);
    // The UFO's height comes from the launch seed, so the ship can be placed relative to it only
    // after the launch.
    ShipStandIn ship(ufo.x + c.shipDx, ufo.y + c.shipDy);
    ufo.target = &ship.object;
    // Makes the next draw, the one fire() takes for its aiming error, the wanted one. The search
    // itself uses up draws, so the seed it returns has to be set again, with nothing drawn in
    // between.
    gameRandom::seed(seedWhere([&] { return gameRandom::next() % 45 == c.errorDraw; }));

    ufo.fire();
    ASSERT_EQ(ufo.bullets.count(), 1);
    const Bullet& bullet = *ufo.bullets.begin();
    EXPECT_NEAR(bullet.velocity.direction, c.expectedDirection, 1e-3f);
    EXPECT_NEAR(bullet.velocity.magnitude, 100.0f + 175.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(bullet.x - ufo.x, bullet.y - ufo.y), 35.0f, 1e-3f);
    EXPECT_EQ(bullet.id, -1);
    EXPECT_EQ(ufo.angle, 90.0f) << "turned back after the shot";
    EXPECT_EQ(ufo.fireTimer, 3.0f);
}

// The error is the draw minus 23 degrees, so draws 0 and 44 are the two ends. In the last case the
// ship lies at atan2(-200, -200) = -135 degrees and draw 22 adds -1, which makes -136.
INSTANTIATE_TEST_SUITE_P(Errors, UfoAimTest,
                         ::testing::Values(AimCase{200, 0, 0, -23}, AimCase{0, 200, 44, 90 + 21},
                                           AimCase{-200, -200, 22, -135 - 1}));

TEST(UfoTest, ItsBulletsOutliveItAndLeaveOnlyDuringALaterCrossing)
{
    gameRandom::seed(1);
    UFO ufo;
    ShipStandIn ship(300, 0);
    ufo.target = &ship.object;
    launchWith(ufo, true, 100);
    ufo.fire(); // shot down before this bullet's trail has its first particle
    Bullet& bullet = *ufo.bullets.begin();
    const float startX = bullet.x;
    const float startY = bullet.y;

    ufo.hit();
    EXPECT_TRUE(ufo.isDead());
    runFrames(ufo, 40, 0.02f); // 0.8 s: the wreck's fragments are gone
    ASSERT_TRUE(ufo.fragments.isFinished());
    EXPECT_NEAR(std::hypot(bullet.x - startX, bullet.y - startY), 275.0f * 0.8f, 1.0f) << "still flying";
    EXPECT_FALSE(bullet.expired());

    runFrames(ufo, 100, 0.02f);
    ASSERT_TRUE(bullet.isFinished());
    EXPECT_EQ(ufo.bullets.count(), 1) << "nothing is removed while the UFO is gone";
    // Relaunching lets the finished bullet go: the first update of the new crossing takes it out
    // of the list, so the reference to it is not used after this.
    launchWith(ufo, true, 100);
    ufo.update(0.02f);
    EXPECT_EQ(ufo.bullets.count(), 0);
}

TEST(UfoTest, HitLeavesAWreckAndStopLeavesNothing)
{
    gameRandom::seed(1);
    UFO hitUfo;
    UFO stoppedUfo;
    launchWith(hitUfo, true, 100);
    launchWith(stoppedUfo, true, 100);

    hitUfo.hit();
    stoppedUfo.stop();
    EXPECT_TRUE(hitUfo.isDead());
    EXPECT_TRUE(stoppedUfo.isDead());
    EXPECT_FALSE(hitUfo.fragments.isFinished());
    EXPECT_TRUE(stoppedUfo.fragments.isFinished());
    EXPECT_EQ(stoppedUfo.lifetime, 0.0f);
}

// Shot down, the saucer is heard with a burst of its own, never the ship's;
// stopped, or gone at the end of its crossing, it makes no sound.
TEST(UfoTest, ShotDownItSoundsItsOwnExplosionAndOnlyThen)
{
    gameRandom::seed(1);
    using platform::Sound;
    UFO ufo;
    launchWith(ufo, true, 100);
    sounds::takeShots();
    ufo.hit();
    EXPECT_EQ(sounds::takeShots(), std::vector<Sound>{Sound::UfoExplosion});

    launchWith(ufo, true, 100);
    ufo.stop();
    launchWith(ufo, true, 129);
    // 800 frames of 0.02 s are 16 s, well past the 7 s crossing at speed 129, so this UFO leaves
    // by running out of time.
    runFrames(ufo, 800, 0.02f);
    ASSERT_TRUE(ufo.isDead());
    for (Sound sound : sounds::takeShots())
        EXPECT_NE(sound, Sound::UfoExplosion);
}

TEST(UfoTest, DestroyingItDestroysTheBulletsItHolds)
{
    // The counter is shared by all CountedBullets in the process, so it starts again from 0 here.
    // The inner scope ends the UFO's life before the last check, which separates bullets lost to
    // the hit from those that go with their owner.
    gameRandom::seed(1);
    CountedBullet::destroyed = 0;
    {
        UFO ufo;
        for (int i = 0; i < 3; ++i)
            ufo.bullets.pushFront(std::make_unique<CountedBullet>(0.0f, 0.0f, 0.0f, 100.0f, 1.0f, 0.8f, 0.8f));
        ufo.hit();
        ufo.update(0.02f);
        EXPECT_EQ(CountedBullet::destroyed, 0);
    }
    EXPECT_EQ(CountedBullet::destroyed, 3);
}

// Sweeps the seeds and watches what the UFO does, without predicting the draws:
// a side, speed or aiming error that no seed ever gives is a fault.
TEST(UfoRandomOutcomes, EverySideSpeedAndAimingErrorIsReachedAndFliesAsItShould)
{
    gameRandom::seed(1);
    std::set<float> headings;
    std::set<int> speeds;
    std::set<float> lifetimes;
    std::set<int> aimErrors;
    UFO ufo;
    ShipStandIn ship(0, 0);
    ufo.target = &ship.object;
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        gameRandom::seed(seed);
        ufo.launch();
        const float heading = ufo.velocity.direction;
        headings.insert(heading);
        ASSERT_TRUE(heading == 0.0f || heading == 180.0f) << heading;
        EXPECT_EQ(ufo.x, heading == 0.0f ? -488.0f : 488.0f) << "enters at the edge it flies away from";
        EXPECT_GE(ufo.y, -384.0f);
        EXPECT_LT(ufo.y, 384.0f);
        const int speed = static_cast<int>(ufo.velocity.magnitude);
        speeds.insert(speed);
        lifetimes.insert(ufo.lifetime);
        // Whole-number division is intended: a speed of 100 gives 10 s, not 10.24.
        EXPECT_EQ(ufo.lifetime, static_cast<float>(1024 / speed));

        const float startX = ufo.x;
        ufo.update(0.5f);
        EXPECT_NEAR(std::abs(ufo.x - startX), speed * 0.5f, 1e-3f);
        EXPECT_EQ(ufo.x > startX, heading == 0.0f) << "heads into the arena";

        // Worked out after the update, from the position the shot is fired from; an aim taken
        // before the move would be off by the angle the UFO has travelled.
        const float aim = std::atan2(ship.object.y - ufo.y, ship.object.x - ufo.x) * radiansToDegrees;
        ufo.fire();
        float error = ufo.bullets.begin()->velocity.direction - aim;
        // The two directions may differ by a full turn, so the difference is brought into -180 to
        // 180: 350 becomes -10.
        error = std::remainder(error, 360.0f);
        aimErrors.insert(static_cast<int>(std::lround(error)));
        ufo.bullets.clear();
        ufo.stop();
    }
    EXPECT_EQ(headings, (std::set<float>{0.0f, 180.0f})) << "both sides";
    // 85 to 129 is 45 whole speeds, so 45 different values with these two ends leave no gap. The
    // same count proves the aiming errors from -23 to 21.
    EXPECT_EQ(speeds.size(), 45u);
    EXPECT_EQ(*speeds.begin(), 85);
    EXPECT_EQ(*speeds.rbegin(), 129);
    EXPECT_EQ(lifetimes, (std::set<float>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(aimErrors.size(), 45u);
    EXPECT_EQ(*aimErrors.begin(), -23);
    EXPECT_EQ(*aimErrors.rbegin(), 21);
}
