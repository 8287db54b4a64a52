/*
 * Flies one Ship without a game session around it and checks its motion, firing, shield, timers
 * and death. The fixture holds the ship, a clock in milliseconds, the command and the game state.
 * Each frame() moves the clock, steers with the command, then flies for a separately given dt, so
 * firing intervals and motion can be tested apart. What a frame permits comes from the state
 * through shipPermissionsIn. Tests write fields directly to reach a situation, and exact
 * comparisons are used where the float rounding itself is being checked.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/GameRandom.h"
#include "game/GameStates.h"
#include "world/Ship.h"

namespace {

// With a start other than zero, a time stamp that was never set cannot be mistaken for one taken
// from the clock.
constexpr uint32_t startClock = 200000;

// Records what the ship reports, as the duel's game would forward it.
class RecordingListener : public FireListener {
public:
    // Copies the id instead of keeping the reference, because the ship's list owns the bullet and
    // may destroy it later.
    void bulletFired(Bullet& bullet) override { ids.push_back(bullet.id); }
    std::vector<int> ids;
};

class ShipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeded before the ship is built, so whatever it draws repeats from run to run.
        gameRandom::seed(1234);
        ship = std::make_unique<Ship>(now);
        // Takes one of the three lives, so each test starts with two.
        ship->respawn();
    }

    // One frame in the owner's state: the clock moves on by ms, the ship
    // obeys the command by dt seconds.
    void frame(uint32_t ms, float dt = 0.01f)
    {
        now += ms;
        // Steering comes before flying so that this frame's command already counts: a single
        // frame(151) with fire held is enough for a shot.
        ship->steer(command, now);
        ship->fly(dt, shipPermissionsIn(state));
    }

    // Ids in list order, which is newest first because bullets are pushed at the front.
    std::vector<int> bulletIds()
    {
        std::vector<int> ids;
        ship->bullets.forEach([&](Bullet& bullet) { ids.push_back(bullet.id); });
        return ids;
    }

    uint32_t now = startClock;
    GameState state = GameState::Playing;
    // Keeps its values between frames, like a held key, until the test changes them.
    ShipCommand command;
    std::unique_ptr<Ship> ship;
};

TEST_F(ShipTest, RespawnCostsALifeAndRestoresAFreshShipButKeepsBulletIds)
{
    // Shields, ammo, x, angle, velocity, shots and cannons are moved off their fresh values first,
    // so the checks after the respawn cannot pass by leaving them alone.
    ship->nextBulletId = 7;
    ship->shields = -0.1f;
    ship->ammo = 0.2f;
    ship->x = 90.0f;
    ship->angle = 45.0f;
    ship->velocity = PolarVector(30.0f, 120.0f);
    ship->shots = 5;
    ship->cannons = true;
    ship->explode();

    ship->respawn();

    EXPECT_EQ(ship->lives, 1) << "3 at construction, one taken by each respawn";
    EXPECT_TRUE(ship->alive);
    EXPECT_FALSE(ship->isDead());
    EXPECT_EQ(ship->shields, 1.0f);
    EXPECT_EQ(ship->ammo, 1.0f);
    EXPECT_EQ(ship->x, -200.0f);
    EXPECT_EQ(ship->y, 0.0f);
    EXPECT_EQ(ship->angle, 0.0f);
    EXPECT_EQ(ship->velocity.magnitude, 0.0f);
    EXPECT_EQ(ship->shots, 0);
    EXPECT_FALSE(ship->cannons);
    EXPECT_EQ(ship->cannonsDuration, 10.0f);
    EXPECT_EQ(ship->protectTime, 0.0f);
    // The numbering goes on across lives; removeBullet destroys every bullet with a given id, so a
    // reused number could hit more than one.
    EXPECT_EQ(ship->nextBulletId, 7);
    EXPECT_STREQ(ship->typeName(), "Ship");
}

TEST_F(ShipTest, FiveDamagingHitsLeaveTheShieldJustAboveZeroAndTheSixthBreaksIt)
{
    ship->protectTime = Ship::protectionSeconds;
    for (int i = 0; i < 5; ++i)
        ship->hit();
    // Each hit takes 0.2, which a float cannot hold exactly, so five hits leave a tiny positive
    // rest rather than zero, and only the sixth goes below it.
    EXPECT_GT(ship->shields, 0.0f);
    EXPECT_LT(ship->shields, 1e-6f);
    EXPECT_EQ(ship->sinceHit, 0.0f) << "a damaging hit restarts the shield glow";
    ship->hit();
    EXPECT_LT(ship->shields, 0.0f);
    EXPECT_FALSE(ship->isDead()) << "the owner decides when the ship explodes";
}

TEST_F(ShipTest, HitsWhileProtectedOrInvulnerableChangeNothing)
{
    struct Case {
        const char* name;
        float protectTime;
        bool invulnerable;
    };
    const Case cases[] = {
        {"just respawned", 0.0f, false},
        {"last moment of protection", 3.99f, false},
        {"invulnerable after protection", 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ship->respawn();
        // Set after the respawn, which puts protectTime back to 0.
        ship->protectTime = c.protectTime;
        ship->invulnerable = c.invulnerable;
        ship->hit();
        EXPECT_EQ(ship->shields, 1.0f);
        EXPECT_EQ(ship->sinceHit, 10.0f);
    }
}

TEST_F(ShipTest, ProtectionClockRunsOnlyWhileInPlay)
{
    // In this state the ship obeys its controls but its protection stands still; five seconds
    // would otherwise have used up the four.
    state = GameState::LevelComplete;
    for (int i = 0; i < 5; ++i)
        frame(1000, 1.0f);
    ship->hit();
    EXPECT_EQ(ship->shields, 1.0f) << "time outside play does not use up the protection";

    state = GameState::Playing;
    for (int i = 0; i < 4; ++i)
        frame(1000, 1.0f);
    // Steps of 1.0 add up without rounding, so the hit that follows falls exactly on the limit.
    EXPECT_EQ(ship->protectTime, 4.0f);
    ship->hit();
    EXPECT_FLOAT_EQ(ship->shields, 0.8f) << "protection ends at exactly four seconds";
}

TEST_F(ShipTest, NineShotsEmptyAFullStoreAndTheTenthPressIsConsumedWithoutFiring)
{
    command.fire = true;
    float expectedAmmo = 1.0f;
    for (int i = 0; i < 9; ++i) {
        // One millisecond more than the interval, which must be exceeded, so each frame fires.
        frame(151);
        // Subtracted step by step as the ship does, so the rounding matches bit for bit; the rest
        // after nine shots lies just under the 0.1 a shot needs.
        expectedAmmo -= 0.1f;
    }
    EXPECT_EQ(ship->shots, 9);
    EXPECT_EQ(ship->bullets.count(), 9);
    EXPECT_EQ(ship->ammo, expectedAmmo) << "a held fire stops the recharge";
    EXPECT_LT(ship->ammo, 0.1f);

    frame(151);
    EXPECT_EQ(ship->shots, 9);
    EXPECT_EQ(ship->bullets.count(), 9);
    EXPECT_EQ(ship->ammo, expectedAmmo);
    EXPECT_EQ(ship->fireTakenAt, now) << "the refused press still restarts the interval";
}

// The interval must be exceeded, not merely reached, and it counts from the last press taken. 150
// ms gives nothing and 151 fires; 301 is only 150 later and 302 fires; 452 is again 150 later, so
// the third shot comes with the frame at 460.
TEST_F(ShipTest, AHeldFireShootsAtMostOncePer150Milliseconds)
{
    command.fire = true;
    // Milliseconds since construction and the shots fired by then.
    const struct {
        uint32_t at;
        int shots;
    } timeline[] = {{100, 0}, {150, 0}, {151, 1}, {250, 1}, {301, 1}, {302, 2}, {452, 2}, {460, 3}};
    uint32_t elapsed = 0;
    for (const auto& step : timeline) {
        // The table holds times since the start, frame() wants differences; the times must ascend
        // or the unsigned subtraction wraps.
        frame(step.at - elapsed);
        elapsed = step.at;
        EXPECT_EQ(ship->shots, step.shots) << "at " << step.at << " ms";
    }
}

TEST_F(ShipTest, AmmunitionRechargesOnlyWhileFireIsNotHeld)
{
    state = GameState::LevelComplete; // controls are read, but nothing is fired
    struct Case {
        const char* name;
        float ammo;
        bool fireHeld;
        float expected;
    };
    // Recharge is 0.25 per second, 0.025 in a 0.1 s frame. The limit is tested before adding and
    // nothing is clamped, so a store of exactly 1 still rises to 1.025 and then stops.
    const Case cases[] = {
        {"recharging", 0.5f, false, 0.5f + 0.25f * 0.1f},
        {"held fire", 0.5f, true, 0.5f},
        {"full store passes 1 by one step", 1.0f, false, 1.0f + 0.25f * 0.1f},
        {"above 1 stops", 1.01f, false, 1.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ship->ammo = c.ammo;
        command.fire = c.fireHeld;
        frame(200, 0.1f);
        EXPECT_EQ(ship->ammo, c.expected);
        EXPECT_EQ(ship->shots, 0);
    }
    // Fire was held in the second of four frames of 200 ms, so two frames, 400 ms, have passed
    // since.
    EXPECT_EQ(ship->fireTakenAt, now - 400) << "a press outside play is consumed too";
}

TEST_F(ShipTest, SingleShotTakesTheNextIdAndIsReportedToTheListener)
{
    RecordingListener listener;
    ship->fireListener = &listener;
    ship->nextBulletId = 41;
    command.fire = true;
    frame(151);

    ASSERT_EQ(ship->bullets.count(), 1);
    Bullet& bullet = *ship->bullets.begin();
    EXPECT_EQ(bullet.id, 41);
    EXPECT_EQ(ship->nextBulletId, 42);
    EXPECT_EQ(listener.ids, std::vector<int>{41});
    EXPECT_EQ(bullet.trail.r, 0.8f);
    EXPECT_EQ(bullet.trail.b, 1.0f);
    EXPECT_EQ(bullet.trail.rate, 75);
    EXPECT_FLOAT_EQ(ship->ammo, 0.9f);
}

TEST_F(ShipTest, CannonVolleyCostsOneShotOfAmmoFiresThreeAndIsNotReported)
{
    RecordingListener listener;
    ship->fireListener = &listener;
    ship->cannons = true;
    ship->nextBulletId = 10;
    command.fire = true;
    frame(151);

    EXPECT_FLOAT_EQ(ship->ammo, 0.9f);
    EXPECT_EQ(ship->shots, 3);
    EXPECT_EQ(ship->nextBulletId, 13);
    EXPECT_TRUE(listener.ids.empty());

    // Newest first: the left-veering shot, the right-veering one, the straight one.
    const float sideAngle = 25.9065f; // atan(85 / 175) in degrees
    const struct {
        int id;
        float trailR, trailB;
        // The ship points to 0 and stands still, so a direction here is the bullet's own angle
        // from the nose.
        float direction;
    } expected[] = {{12, 1.0f, 0.8f, -sideAngle}, {11, 0.8f, 1.0f, sideAngle}, {10, 1.0f, 0.8f, 0.0f}};
    ASSERT_EQ(ship->bullets.count(), 3);
    auto bullet = ship->bullets.begin();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(bullet->id, e.id);
        EXPECT_EQ(bullet->trail.r, e.trailR);
        EXPECT_EQ(bullet->trail.b, e.trailB);
        EXPECT_EQ(bullet->trail.rate, 30);
        EXPECT_NEAR(bullet->velocity.direction, e.direction, 1e-3f);
        ++bullet;
    }
}

TEST_F(ShipTest, TurnSpeedIsClampedOnlyAfterTheFrameHasTurned)
{
    // The numbers follow from turning first, then limiting the speed to 360, then adding 90 for
    // the held key. 350 turns 35 degrees and becomes 440; 440 turns 44 more and becomes 360 + 90 =
    // 450; with the key up, 450 is cut to 360, and one frame later the damping halves it.
    ship->rotationSpeed = 350.0f;
    ship->rotating = true; // as if Right had been held in the previous frame
    command.turnRight = true;
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->angle, 35.0f);
    EXPECT_FLOAT_EQ(ship->rotationSpeed, 440.0f);
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->angle, 79.0f) << "the unclamped 440 deg/s turned this frame";
    EXPECT_FLOAT_EQ(ship->rotationSpeed, 450.0f);

    command.turnRight = false;
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->rotationSpeed, 360.0f) << "no damping in the frame after the key was held";
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->rotationSpeed, 180.0f) << "then x (1 - 5 dt) per frame";
}

TEST_F(ShipTest, DragStartsOneFrameAfterThrustEnds)
{
    command.thrust = true;
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->velocity.magnitude, 20.0f);
    EXPECT_EQ(ship->velocity.direction, 0.0f);
    EXPECT_TRUE(ship->exhaust.emitting);
    EXPECT_EQ(ship->sinceThrust, 0.0f);

    command.thrust = false;
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->velocity.magnitude, 20.0f);
    // Only one step of 20 x 0.1 = 2 has been made in two frames: a frame moves the ship before it
    // adds thrust.
    EXPECT_FLOAT_EQ(ship->x, -198.0f);
    EXPECT_FALSE(ship->exhaust.emitting);
    frame(10, 0.1f);
    // Drag takes 5 percent in a 0.1 s frame, but skips the frame right after the thrust.
    EXPECT_FLOAT_EQ(ship->velocity.magnitude, 19.0f);
}

TEST_F(ShipTest, ExhaustRunsTwicePerFrameWhileAliveAndOnceAfterDeath)
{
    command.thrust = true;
    frame(10, 0.1f);
    // Two updates of 0.1 s in one live frame; after the explosion a frame adds just one, giving
    // 0.3.
    EXPECT_FLOAT_EQ(ship->exhaust.clock, 0.2f);
    EXPECT_FALSE(ship->exhaust.isFinished());
    ship->explode();
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->exhaust.clock, 0.3f);
}

TEST_F(ShipTest, LeftTurnsAnticlockwise)
{
    command.turnLeft = true;
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->rotationSpeed, -90.0f);
    // The first frame only gained speed; the second turns by the -90 reached before it.
    frame(10, 0.1f);
    EXPECT_FLOAT_EQ(ship->angle, -9.0f);
}

// Every state with the whole command held for one frame of 0.1 s, long past
// the first interval: what the ship does of it.
TEST_F(ShipTest, EachStateLetsTheShipObeyShootAndUseUpItsProtectionOrNot)
{
    const struct Case {
        GameState state;
        bool obeys; // turns and thrusts, and the fire is taken
        int shots;
        float protectTime;
    } cases[] = {
        {GameState::LevelIntro, true, 0, 0.0f},    {GameState::Playing, true, 1, 0.1f},
        {GameState::LevelComplete, true, 0, 0.0f}, {GameState::Respawning, false, 0, 0.0f},
        {GameState::GameOver, false, 0, 0.0f},     {GameState::EnterName, false, 0, 0.0f},
        {GameState::Waiting, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // Built at the current clock, so fireTakenAt starts at the beginning of the frame and
        // stays at now - 500 unless the fire is taken.
        ship = std::make_unique<Ship>(now);
        ship->respawn();
        state = c.state;
        command.turnRight = command.thrust = command.fire = true;
        frame(500, 0.1f);
        EXPECT_FLOAT_EQ(ship->rotationSpeed, c.obeys ? 90.0f : 0.0f);
        EXPECT_FLOAT_EQ(ship->velocity.magnitude, c.obeys ? 20.0f : 0.0f);
        EXPECT_EQ(ship->fireTakenAt, c.obeys ? now : now - 500);
        EXPECT_EQ(ship->shots, c.shots);
        EXPECT_EQ(ship->bullets.count(), c.shots);
        EXPECT_FLOAT_EQ(ship->ammo, c.shots ? 0.9f : 1.0f);
        EXPECT_FLOAT_EQ(ship->protectTime, c.protectTime);
    }
}

TEST_F(ShipTest, AStillShipStaysExactlyStill)
{
    // Uneven frame lengths, compared exactly: no rounding in drag or damping may make a resting
    // ship drift.
    const float steps[] = {0.016f, 0.5f, 0.001f, 0.033f};
    for (int i = 0; i < 250; ++i)
        frame(16, steps[i % 4]);
    EXPECT_EQ(ship->x, -200.0f);
    EXPECT_EQ(ship->y, 0.0f);
    EXPECT_EQ(ship->angle, 0.0f);
    EXPECT_EQ(ship->velocity.magnitude, 0.0f);
}

TEST_F(ShipTest, KnockBackPushesAwayFromTheOtherObject)
{
    Ship other(now);
    other.respawn();
    other.x = -200.0f;
    other.y = -50.0f; // straight above the ship
    ship->knockBack(other, 120);
    // y grows downwards, so 90 degrees points down the screen.
    EXPECT_NEAR(ship->velocity.direction, 90.0f, 1e-4f) << "downwards, away from it";
    EXPECT_FLOAT_EQ(ship->velocity.magnitude, 120.0f);
}

TEST_F(ShipTest, RemoveBulletDestroysEveryBulletWithThatId)
{
    for (int id : {3, 5, 3, 4})
        ship->bullets.pushFront(std::make_unique<Bullet>(*ship, 1.0f, 1.0f, 1.0f)).id = id;
    ship->removeBullet(99);
    // Pushed at the front, 3, 5, 3, 4 reads back reversed. Removing 3 then has to unlink one
    // bullet from the middle and one from the end.
    EXPECT_EQ(bulletIds(), (std::vector<int>{4, 3, 5, 3}));
    ship->removeBullet(3);
    EXPECT_EQ(bulletIds(), (std::vector<int>{4, 5}));
    ship->clearBullets();
    EXPECT_TRUE(ship->bullets.empty());
}

TEST_F(ShipTest, SpentBulletsAreRemovedOnceTheirTrailHasFaded)
{
    command.fire = true;
    frame(151);
    // Released at once, or the 100 ms frames below would fire more bullets and the list would not
    // empty.
    command.fire = false;
    ASSERT_EQ(ship->bullets.count(), 1);
    // Nothing is drawn: the update alone stops an expired bullet's trail.
    for (int i = 0; i < 20; ++i)
        frame(100, 0.1f);
    EXPECT_TRUE(ship->bullets.begin()->isDead());
    EXPECT_EQ(ship->bullets.count(), 1) << "kept while its trail fades";
    for (int i = 0; i < 8; ++i)
        frame(100, 0.1f);
    EXPECT_TRUE(ship->bullets.empty());
}

TEST_F(ShipTest, ExplodedShipIsDeadAndFinishesWhenItsFragmentsFade)
{
    command.fire = true;
    frame(151);
    command.fire = false;
    ship->explode();
    EXPECT_TRUE(ship->isDead());
    EXPECT_FALSE(ship->exhaust.emitting);
    EXPECT_FALSE(ship->isFinished()) << "the fragments are still flying";

    // A bullet in flight would age by 0.8 s over these frames if the ship were alive.
    const float bulletAge = ship->bullets.begin()->age;
    for (int i = 0; i < 8; ++i)
        frame(100, 0.1f);
    EXPECT_TRUE(ship->isFinished());
    EXPECT_EQ(ship->bullets.begin()->age, bulletAge) << "a dead ship's bullets are frozen";
}

TEST_F(ShipTest, PowerUpsSwitchOffAfterTheirDuration)
{
    // The power-up clocks run outside play too, unlike the protection clock.
    state = GameState::LevelComplete;
    ship->cannons = true;
    ship->invulnerable = true;
    for (int i = 0; i < 10; ++i)
        frame(1000, 1.0f);
    // Ten steps of 1.0 reach the duration of 10 exactly, and it must be passed.
    EXPECT_TRUE(ship->cannons) << "exactly the duration is not yet past it";
    EXPECT_TRUE(ship->invulnerable);
    frame(1000, 1.0f);
    EXPECT_FALSE(ship->cannons);
    EXPECT_FALSE(ship->invulnerable);
    EXPECT_EQ(ship->cannonsTime, 0.0f);
    EXPECT_EQ(ship->invulnerableTime, 0.0f);
    EXPECT_EQ(ship->sinceHit, 0.0f) << "the shield glows once more as invulnerability ends";
}

} // namespace
