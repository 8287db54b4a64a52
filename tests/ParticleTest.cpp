// Particle effects: the ring of slots, trail emission timing and the per-kind
// ageing rules. How many fragments a burst shows is ParticleDrawingTest.cpp's.

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/GameRandom.h"
#include "effects/BulletTrail.h"
#include "effects/ExhaustTrail.h"
#include "effects/FragmentBurst.h"
#include "effects/ParticleSystem.h"
#include "support/WorldStandIns.h"

using testing_support::Anchor;
using testing_support::liveSlots;

TEST(ParticleEffects, FreshEffectsAreFinished)
{
    gameRandom::seed(1);
    BulletTrail trail;
    ExhaustTrail exhaust;
    FragmentBurst burst;
    EXPECT_TRUE(trail.isFinished());
    EXPECT_TRUE(exhaust.isFinished());
    EXPECT_TRUE(burst.isFinished());
}

TEST(ParticleRing, SlotNinetyNineIsNeverWrittenAndTheHundredthSpawnWrapsToSlotZero)
{
    gameRandom::seed(3);
    Anchor anchor;
    FragmentBurst burst;
    burst.owner = &anchor;
    burst.emit(99);
    EXPECT_EQ(burst.next, 0);
    EXPECT_EQ(liveSlots(burst, 0, 99), 99);
    burst.particles[0].halfSize = -1.0f; // marks the oldest spawn
    burst.emit(1);
    EXPECT_EQ(burst.next, 1);
    EXPECT_NE(burst.particles[0].halfSize, -1.0f);
    burst.emit(250);
    EXPECT_EQ(burst.particles[99].life, 0.0f);
    EXPECT_EQ(burst.particles[99].initialLife, 0.0f);
}

TEST(ParticleRing, BurstFadesAfterItsLongestLife)
{
    gameRandom::seed(4);
    Anchor anchor;
    FragmentBurst burst;
    burst.owner = &anchor;
    burst.emit(0);
    burst.emit(-5);
    EXPECT_TRUE(burst.isFinished());
    burst.emit(10);
    EXPECT_FALSE(burst.isFinished());
    for (int frame = 0; frame < 74; ++frame)
        burst.update(0.01f);
    EXPECT_FALSE(burst.isFinished());
    burst.update(0.02f);
    EXPECT_TRUE(burst.isFinished());
}

TEST(FragmentBurstTest, FragmentKindsStartWithTheirOwnLifeAndSpeed)
{
    gameRandom::seed(5);
    Anchor anchor(40.0f, -30.0f);
    FragmentBurst burst;
    burst.owner = &anchor;
    burst.emit(80);
    for (int i = 0; i < 80; ++i) {
        const Particle& p = burst.particles[i];
        EXPECT_FLOAT_EQ(p.x, 40.0f);
        EXPECT_FLOAT_EQ(p.y, -30.0f);
        EXPECT_FLOAT_EQ(p.a, 1.0f);
        if (p.halfSize == 6.0f) {
            EXPECT_FLOAT_EQ(p.initialLife, 0.65f);
            EXPECT_FLOAT_EQ(p.life, 0.45f);
            EXPECT_GE(p.velocity.magnitude, 79.99f);
            EXPECT_LE(p.velocity.magnitude, 329.01f);
        } else if (p.halfSize == 22.0f) {
            EXPECT_FLOAT_EQ(p.g, 0.5f);
            EXPECT_FLOAT_EQ(p.life, 0.75f);
            EXPECT_GE(p.velocity.magnitude, 19.99f);
            EXPECT_LE(p.velocity.magnitude, 59.01f);
        } else {
            EXPECT_FLOAT_EQ(p.halfSize, 32.0f);
            EXPECT_FLOAT_EQ(p.r, 0.5f);
            EXPECT_GE(p.velocity.magnitude, 9.99f);
            EXPECT_LE(p.velocity.magnitude, 29.01f);
        }
    }
}

TEST(TrailEmission, NeverEmitsWithoutRateOrWhileNotEmitting)
{
    Anchor anchor;
    BulletTrail noRate;
    noRate.owner = &anchor;
    noRate.emitting = true;
    ExhaustTrail stopped;
    stopped.owner = &anchor;
    stopped.rate = 40;
    for (int frame = 0; frame < 50; ++frame) {
        noRate.update(0.5f);
        stopped.update(0.5f);
    }
    EXPECT_EQ(noRate.next, 0);
    EXPECT_EQ(stopped.next, 0);
    EXPECT_TRUE(noRate.isFinished());
    EXPECT_TRUE(stopped.isFinished());
}

TEST(TrailEmission, OneParticlePerUpdateEvenWhenFramesAreLong)
{
    gameRandom::seed(7);
    Anchor anchor;
    BulletTrail trail;
    trail.owner = &anchor;
    trail.rate = 75;
    trail.emitting = true;
    for (int frame = 0; frame < 3; ++frame)
        trail.update(0.1f); // 7.5 intervals per frame
    EXPECT_EQ(trail.next, 3);

    // Shorter frames than the interval: one spawn once more than 1/75 s has gathered.
    BulletTrail slow;
    slow.owner = &anchor;
    slow.rate = 75;
    slow.emitting = true;
    slow.update(0.01f);
    EXPECT_EQ(slow.next, 0);
    slow.update(0.01f);
    EXPECT_EQ(slow.next, 1);
    slow.update(0.01f);
    EXPECT_EQ(slow.next, 1);
}

TEST(BulletTrailTest, SparkFadesOutWithTheLastFifthOfItsLife)
{
    struct Case {
        float life;
        float alpha;
    } cases[] = {{0.5f, 0.8f}, {0.25f, 0.3f}, {0.1f, 0.0f}, {0.05f, 0.0f}};
    for (const Case& c : cases) {
        BulletTrail trail;
        trail.particles[0].initialLife = 0.5f;
        trail.particles[0].life = c.life;
        trail.update(0.01f);
        EXPECT_NEAR(trail.particles[0].a, c.alpha, 1e-6) << "life " << c.life;
        EXPECT_FLOAT_EQ(trail.particles[0].life, c.life - 0.01f);
    }
}

TEST(BulletTrailTest, SparkDriftsBackwardsFromTheBulletInItsColour)
{
    gameRandom::seed(8);
    Anchor bullet(100.0f, 50.0f);
    bullet.velocity = PolarVector(0.0f, 300.0f);
    BulletTrail trail;
    trail.owner = &bullet;
    trail.rate = 75;
    trail.emitting = true;
    trail.r = 0.25f;
    trail.update(0.02f);
    const Particle& spark = trail.particles[0];
    EXPECT_FLOAT_EQ(spark.initialLife, 0.5f);
    EXPECT_FLOAT_EQ(spark.r, 0.25f);
    EXPECT_FLOAT_EQ(spark.halfSize, 18.0f);
    EXPECT_NEAR(spark.velocity.magnitude, 15.0f, 1e-4);
    EXPECT_GE(std::abs(spark.velocity.direction), 180.0f - 25.01f); // within 25 degrees of straight back
    EXPECT_LT(spark.x, 100.0f);
}

TEST(ExhaustTrailTest, FlameLeavesTheNozzleBehindTheShip)
{
    gameRandom::seed(9);
    Anchor ship(100.0f, 50.0f);
    ship.angle = 0.0f; // facing +x, so the nozzle is 28 px to the left
    ExhaustTrail exhaust;
    exhaust.owner = &ship;
    exhaust.rate = 1000;
    exhaust.emitting = true;
    exhaust.update(0.002f); // the flame moves only 0.16 px in this update
    const Particle& flame = exhaust.particles[0];
    EXPECT_NEAR(flame.x, 72.0f, 0.2f);
    EXPECT_GE(flame.y, 50.0f - 3.2f); // sideways jitter of -3..2 px
    EXPECT_LE(flame.y, 50.0f + 2.2f);
    EXPECT_FLOAT_EQ(flame.initialLife, 0.75f);
    EXPECT_FLOAT_EQ(flame.a, 1.0f);
}

namespace {

// One flame particle of an 18 px half size and a speed of 80, with the share
// of its life still to go.
Particle& oneFlame(ExhaustTrail& exhaust, float lifeLeft)
{
    Particle& p = exhaust.particles[0];
    p.initialLife = 1.0f;
    p.life = lifeLeft;
    p.halfSize = 18.0f;
    p.velocity = PolarVector(180.0f, 80.0f);
    return p;
}

} // namespace

TEST(ExhaustTrailTest, FlameCoolsThroughItsColourStages)
{
    // Each ratio keeps every random slack of the stage boundaries inside one stage.
    struct Case {
        float ratio;
        float r, g, b;
        float sizeFactor;
        float speedFactor;
    } cases[] = {
        {1.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {0.87f, 0.9f, 0.9f, 0.6f, 1.0f, 1.0f},
        {0.67f, 0.8f, 0.6f, 0.4f, 1.0f, 1.01f},
        {0.47f, 0.8f, 0.5f, 0.4f, 1.0625f, 1.01f},
        {0.25f, 0.5f, 0.5f, 0.5f, 1.0714285746f, 1.03f},
    };
    gameRandom::seed(10);
    for (const Case& c : cases) {
        for (int repeat = 0; repeat < 8; ++repeat) {
            ExhaustTrail exhaust;
            Particle& p = oneFlame(exhaust, c.ratio);
            exhaust.update(0.01f);
            EXPECT_FLOAT_EQ(p.r, c.r) << "ratio " << c.ratio;
            EXPECT_FLOAT_EQ(p.g, c.g) << "ratio " << c.ratio;
            EXPECT_FLOAT_EQ(p.b, c.b) << "ratio " << c.ratio;
            EXPECT_FLOAT_EQ(p.halfSize, 18.0f * c.sizeFactor) << "ratio " << c.ratio;
            EXPECT_FLOAT_EQ(p.velocity.magnitude, 80.0f * c.speedFactor) << "ratio " << c.ratio;
            EXPECT_FLOAT_EQ(p.a, c.ratio);
        }
    }
}

// Smoke grows by the time it has lived, not by the updates it has seen: after
// the same 0.2 s in the smoke stage it is the same size, and as fast, at 50,
// 100 and 200 updates a second; at the 100 it was tuned at, each update is
// the tuned step to the last bit.
TEST(ExhaustTrailTest, SmokeOfTheSameAgeIsTheSameSizeAtAnyUpdateRate)
{
    struct Case {
        int updatesPerSecond;
    } cases[] = {{50}, {100}, {200}};
    const float grown = 18.0f * std::pow(1.0714285746f, 20.0f);
    const float faster = 80.0f * std::pow(1.03f, 20.0f);
    for (const Case& c : cases) {
        gameRandom::seed(11);
        ExhaustTrail exhaust;
        // Below 0.3 of its life every random slack keeps it in the smoke stage.
        Particle& p = oneFlame(exhaust, 0.29f);
        const float dt = 1.0f / float(c.updatesPerSecond);
        for (int i = 0; i < c.updatesPerSecond / 5; ++i)
            exhaust.update(dt);
        EXPECT_NEAR(p.halfSize, grown, grown * 1e-4f) << c.updatesPerSecond << " updates a second";
        EXPECT_NEAR(p.velocity.magnitude, faster, faster * 1e-4f) << c.updatesPerSecond << " updates a second";
    }

    struct Step {
        float ratio;
        float size, speed;
    } steps[] = {
        {0.67f, 18.0f, 80.0f * 1.01f},
        {0.47f, 18.0f + 18.0f * 0.0625f, 80.0f * 1.01f},
        {0.25f, 18.0f + 18.0f * 0.0714285746f, 80.0f * 1.03f},
    };
    for (const Step& step : steps) {
        ExhaustTrail exhaust;
        Particle& p = oneFlame(exhaust, step.ratio);
        exhaust.update(0.01f);
        EXPECT_EQ(p.halfSize, step.size) << "ratio " << step.ratio;
        EXPECT_EQ(p.velocity.magnitude, step.speed) << "ratio " << step.ratio;
    }
}
