/*
 * Checks a bullet's life from firing to removal: where it starts, how it moves and spins, and when
 * it counts as dead and then finished. Time advances only through update(), so the tests choose
 * steps that land on or just past a limit. Death and finishing are separate states, because the
 * trail goes on fading after the bullet has died.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "core/Angles.h"
#include "core/GameRandom.h"
#include "world/Asteroid.h"
#include "world/Bullet.h"

namespace {

struct ShotCase {
    const char* name;
    float facing;
    PolarVector shooterVelocity;
    float expectedSpeed;
};

class BulletShot : public ::testing::TestWithParam<ShotCase> {};

// Where a point lands after leaving the arena over at most one edge per axis.
float wrapped(float position, float halfExtent)
{
    // With a half extent of 384, 605 becomes 605 - 768 = -163. A point exactly on the edge stays
    // put.
    if (position > halfExtent)
        return position - 2.0f * halfExtent;
    if (position < -halfExtent)
        return position + 2.0f * halfExtent;
    return position;
}

// Any world object can fire; an asteroid is a real one that is easy to aim.
TEST_P(BulletShot, LeavesTheNoseAlongTheFacingAndFliesItsRangeInTwoSeconds)
{
    gameRandom::seed(1);
    const ShotCase& shot = GetParam();
    Asteroid shooter;
    shooter.x = -100.0f;
    shooter.y = 20.0f;
    shooter.angle = shot.facing;
    shooter.velocity = shot.shooterVelocity;
    const float noseX = std::cos(shot.facing * degreesToRadians);
    const float noseY = std::sin(shot.facing * degreesToRadians);

    Bullet bullet(shooter, 1.0f, 1.0f, 1.0f);

    EXPECT_EQ(bullet.angle, shot.facing);
    EXPECT_NEAR(bullet.x, -100.0f + 35.0f * noseX, 1e-3);
    EXPECT_NEAR(bullet.y, 20.0f + 35.0f * noseY, 1e-3);
    EXPECT_NEAR(bullet.velocity.magnitude, shot.expectedSpeed, 1e-3);
    EXPECT_NEAR(bullet.velocity.xComponent(), shot.expectedSpeed * noseX, 1e-2);
    EXPECT_NEAR(bullet.velocity.yComponent(), shot.expectedSpeed * noseY, 1e-2);

    // Eight steps of 0.25 add up to exactly 2 in binary floating point, so the age meets the limit
    // without rounding error. A step such as 0.1 could end on either side of it.
    for (int i = 0; i < 8; ++i)
        bullet.update(0.25f);
    EXPECT_FALSE(bullet.isDead()) << "exactly two seconds old is still flying";
    // The shot facing 90 degrees covers 35 + 275 * 2 = 585, so y runs from 20 to 605 and wraps to
    // -163.
    const float range = 35.0f + shot.expectedSpeed * 2.0f;
    EXPECT_NEAR(bullet.x, wrapped(-100.0f + range * noseX, 512.0f), 1e-2);
    EXPECT_NEAR(bullet.y, wrapped(20.0f + range * noseY, 384.0f), 1e-2);
    EXPECT_TRUE(bullet.trail.emitting);

    bullet.update(0.25f);
    EXPECT_TRUE(bullet.isDead());
    EXPECT_FALSE(bullet.trail.emitting);
}

// The shooter's speed is added whatever its direction: moving at 100 towards 210 while facing 30
// still gives 175 + 100 = 275.
INSTANTIATE_TEST_SUITE_P(Shooters, BulletShot,
                         ::testing::Values(ShotCase{"StillFacingRight", 0.0f, {}, 175.0f},
                                           ShotCase{"StillFacingUpLeft", -135.0f, {}, 175.0f},
                                           ShotCase{"MovingSideways", 90.0f, {0.0f, 100.0f}, 275.0f},
                                           ShotCase{"MovingBackwards", 30.0f, {210.0f, 100.0f}, 275.0f}),
                         [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

TEST(Bullet, MovesByTimeAndSpinsTenDegreesEveryHundredthOfASecond)
{
    gameRandom::seed(1);
    Bullet bullet(0.0f, 0.0f, 90.0f, 100.0f, 1.0f, 1.0f, 1.0f);

    bullet.update(0.01f);
    EXPECT_NEAR(bullet.y, 1.0f, 1e-3);
    EXPECT_FLOAT_EQ(bullet.angle, 100.0f);

    // The spin adds 490 degrees to 100, and the angle is not reduced to 360. The flight path
    // ignores the spin, so x stays at 0.
    bullet.update(0.49f);
    EXPECT_NEAR(bullet.x, 0.0f, 1e-3);
    EXPECT_NEAR(bullet.y, 50.0f, 1e-3);
    EXPECT_NEAR(bullet.angle, 590.0f, 1e-3);

    bullet.update(0.0f);
    EXPECT_NEAR(bullet.y, 50.0f, 1e-3);
    EXPECT_NEAR(bullet.angle, 590.0f, 1e-3);
}

TEST(Bullet, WireBulletTakesItsValuesAndShooterBulletHasNoId)
{
    gameRandom::seed(1);
    Bullet wire(12.0f, -30.0f, 200.0f, 321.0f, 0.2f, 0.4f, 0.6f);
    EXPECT_EQ(wire.x, 12.0f);
    EXPECT_EQ(wire.y, -30.0f);
    EXPECT_EQ(wire.angle, 200.0f);
    EXPECT_EQ(wire.velocity.direction, 200.0f);
    EXPECT_EQ(wire.velocity.magnitude, 321.0f);
    EXPECT_EQ(wire.trail.rate, 75);
    EXPECT_TRUE(wire.trail.emitting);
    EXPECT_EQ(wire.trail.owner, &wire);
    EXPECT_EQ(wire.trail.b, 0.6f);

    Asteroid shooter;
    Bullet fired(shooter, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(fired.id, -1);
    EXPECT_EQ(fired.halfSize, 18.0f);
    EXPECT_EQ(fired.collision.radius, 10.0f);
}

TEST(Bullet, StaysLiveForTheRestOfTheCollisionPassAfterAHit)
{
    gameRandom::seed(1);
    Bullet bullet(0.0f, 0.0f, 0.0f, 175.0f, 1.0f, 1.0f, 1.0f);
    Asteroid further;
    further.x = 3.0f;
    further.y = 0.0f;
    bullet.update(0.02f); // long enough for one trail particle

    // hit() moves the age to the lifetime, not past it. Since isDead() is still false at exactly
    // that age, the bullet can strike again until the next update.
    bullet.hit();
    EXPECT_EQ(bullet.age, Bullet::lifetime);
    EXPECT_FALSE(bullet.trail.emitting);
    EXPECT_FALSE(bullet.isDead());
    EXPECT_TRUE(bullet.collidesWith(further.collision)) << "a second target in the same pass";

    bullet.update(0.02f);
    EXPECT_TRUE(bullet.isDead());
    EXPECT_FALSE(bullet.collidesWith(further.collision));
    EXPECT_FALSE(bullet.isFinished()) << "the trail is still fading";

    bullet.update(0.5f);
    EXPECT_TRUE(bullet.isFinished());
}

TEST(Bullet, IsNotFinishedWhileFlyingEvenWithoutTrailParticles)
{
    // Without an update the trail is empty and already reports finished, so the bullet's own
    // answer must also depend on it being dead.
    Bullet bullet(0.0f, 0.0f, 0.0f, 175.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(bullet.trail.isFinished());
    EXPECT_FALSE(bullet.isFinished());
}

} // namespace
