#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/GameRandom.h"
#include "core/Rng.h"
#include "duel/ComputerPilot.h"
#include "duel/PilotGeometry.h"
#include "game/GameStates.h"
#include "world/Asteroid.h"
#include "world/Bullet.h"
#include "world/Ship.h"

using pilot::Vec2;
using Skill = ComputerPilot::Skill;

namespace {

// The three places these tests reach into a ship: how it is made ready to
// fly, how it is told this frame's command, and how it flies a step of play.
std::unique_ptr<Ship> makeShip(uint32_t now)
{
    auto ship = std::make_unique<Ship>(now);
    ship->respawn();
    return ship;
}

void obey(Ship& ship, const ShipCommand& command, uint32_t now) { ship.steer(command, now); }

void flyInPlay(Ship& ship, float dt) { ship.fly(dt, shipPermissionsIn(GameState::Playing)); }

// The shortest distance between two points of the arena.
float wrappedDistance(Vec2 a, Vec2 b)
{
    const Vec2 offset = pilot::wrappedOffset(a, b);
    return std::hypot(offset.x, offset.y);
}

} // namespace

// ---------------------------------------------------------------- generator

TEST(PilotRng, IsSplitMix64SoASeedPlaysTheSameOnEveryMachine)
{
    // The first outputs of SplitMix64 from seed 0, as published with it.
    Rng rng(0);
    EXPECT_EQ(rng.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.next(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(rng.next(), 0x06C45D188009454Full);
}

TEST(PilotRng, SameSeedSameDrawsAndACopyForksTheSequence)
{
    Rng first(42), second(42), other(43);
    std::vector<uint64_t> a, b, c;
    for (int i = 0; i < 16; ++i) {
        a.push_back(first.next());
        b.push_back(second.next());
        c.push_back(other.next());
    }
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    Rng fork = first;
    EXPECT_EQ(fork.next(), first.next());
}

TEST(PilotRng, HelpersStayInTheirRangesAndReachEveryValue)
{
    Rng rng(7);
    std::set<int> seen;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 4000; ++i) {
        const int value = rng.uniformInt(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LE(value, 3);
        seen.insert(value);
        const float f = rng.uniform(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LT(f, 4.0f);
        low = std::min(low, f);
        high = std::max(high, f);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_LT(low, -2.4f) << "the draws cover the range, not a part of it";
    EXPECT_GT(high, 3.9f);
    EXPECT_EQ(rng.uniformInt(5, 5), 5);
}

// ---------------------------------------------------------------- geometry

TEST(PilotGeometry, WrappedOffsetIsTheShortestWayAcrossEachEdgeAndCorner)
{
    const float right = arenaHalfWidth;   // 512
    const float bottom = arenaHalfHeight; // 384
    struct Case {
        const char* name;
        Vec2 from, to, expected;
    };
    const Case cases[] = {
        {"inside", {-100, 20}, {150, -60}, {250, -80}},
        {"inside, longest way still shorter", {-200, 0}, {300, 0}, {500, 0}},
        {"across the right edge", {right - 12, 5}, {-right + 12, 5}, {24, 0}},
        {"across the left edge", {-right + 12, 5}, {right - 12, 5}, {-24, 0}},
        {"across the bottom edge", {30, bottom - 4}, {30, -bottom + 4}, {0, 8}},
        {"across the top edge", {30, -bottom + 4}, {30, bottom - 4}, {0, -8}},
        {"across the bottom right corner", {right - 10, bottom - 6}, {-right + 20, -bottom + 2}, {30, 8}},
        {"across the top left corner", {-right + 2, -bottom + 3}, {right - 7, bottom - 5}, {-9, -8}},
        {"across the top right corner", {right - 1, -bottom + 1}, {-right + 1, bottom - 1}, {2, -2}},
    };
    for (const Case& c : cases) {
        const Vec2 offset = pilot::wrappedOffset(c.from, c.to);
        EXPECT_NEAR(offset.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(offset.y, c.expected.y, 1e-3f) << c.name;
        const Vec2 back = pilot::wrappedOffset(c.to, c.from);
        EXPECT_NEAR(back.x, -c.expected.x, 1e-3f) << c.name << ", the way back";
        EXPECT_NEAR(back.y, -c.expected.y, 1e-3f) << c.name << ", the way back";
    }
}

TEST(PilotGeometry, AngleDifferenceTurnsTheShortWay)
{
    struct Case {
        float from, to, expected;
    };
    const Case cases[] = {{10, 30, 20},  {30, 10, -20}, {170, -170, 20}, {-170, 170, -20},
                          {0, 180, 180}, {720, 45, 45}, {-45, 350, 35},  {100, -100, 160}};
    for (const Case& c : cases)
        EXPECT_NEAR(pilot::angleDifference(c.from, c.to), c.expected, 1e-3f) << c.from << " to " << c.to;
}

TEST(PilotGeometry, InterceptOfStillAndMovingTargetsAndNoneOutOfReach)
{
    constexpr float muzzle = Bullet::muzzleOffset;
    constexpr float speed = Bullet::muzzleSpeed;
    constexpr float life = Bullet::lifetime;
    struct Case {
        const char* name;
        Vec2 shooter, target, velocity;
        bool hits;
        float time, aimBearing;
    };
    const Case cases[] = {
        // (300 - 35) / 175
        {"a still target ahead", {0, 0}, {300, 0}, {0, 0}, true, 265.0f / 175.0f, 0.0f},
        // across the top edge, 168 px away: (168 - 35) / 175, aimed up the screen
        {"a still target across the bottom edge", {0, 300}, {0, -300}, {0, 0}, true, 133.0f / 175.0f, 90.0f},
        // coming straight at the shooter: (250 - 35) / (175 + 100)
        {"a target coming closer", {0, 0}, {-250, 0}, {100, 0}, true, 215.0f / 275.0f, 180.0f},
        // 500 px away, the far image 524: both beyond 35 + 2 * 175 px
        {"a still target out of reach", {0, 0}, {500, 0}, {0, 0}, false, 0, 0},
        {"a target running faster than a bullet", {0, 0}, {200, 0}, {200, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto shot = pilot::earliestIntercept(c.shooter, c.target, c.velocity, muzzle, speed, life);
        ASSERT_EQ(shot.has_value(), c.hits) << c.name;
        if (!shot)
            continue;
        EXPECT_NEAR(shot->time, c.time, 1e-3f) << c.name;
        EXPECT_NEAR(std::abs(pilot::angleDifference(pilot::bearing(shot->aimOffset), c.aimBearing)), 0.0f, 0.01f)
            << c.name;
    }
}

TEST(PilotGeometry, InterceptPicksTheWrappedImageThatIsHitFirst)
{
    // 400 px to the right and running away at 150 px/s, the nearest image
    // would take (400 - 35) / 25 s; its image 624 px to the left runs into a
    // bullet fired left: (624 - 35) / (175 + 150) s, within the lifetime.
    const auto shot = pilot::earliestIntercept({0, 0}, {400, 0}, {150, 0}, Bullet::muzzleOffset, Bullet::muzzleSpeed,
                                               Bullet::lifetime);
    ASSERT_TRUE(shot.has_value());
    EXPECT_NEAR(shot->time, 589.0f / 325.0f, 1e-3f);
    EXPECT_NEAR(std::abs(pilot::bearing(shot->aimOffset)), 180.0f, 0.01f) << "fires left, away from the target";

    // Diagonally: the image across the bottom right corner comes first.
    const auto corner = pilot::earliestIntercept({0, 0}, {-450, -330}, {-160, -120}, Bullet::muzzleOffset,
                                                 Bullet::muzzleSpeed, Bullet::lifetime);
    ASSERT_TRUE(corner.has_value());
    EXPECT_GT(corner->aimOffset.x, 0.0f);
    EXPECT_GT(corner->aimOffset.y, 0.0f);
}

// The meeting point is real: a real bullet fired along the aim from a real
// ship passes through the moving target, wrapping with it where it must.
TEST(PilotGeometry, ARealBulletFiredAlongTheInterceptMeetsTheTarget)
{
    struct Case {
        const char* name;
        Vec2 shooter, target, velocity;
        float shooterSpeed;
    };
    const Case cases[] = {
        {"crossing", {-200, 0}, {100, -60}, {0, 60}, 0.0f},
        {"crossing while the shooter drifts", {-200, 0}, {100, -60}, {-30, 45}, 80.0f},
        {"through the right edge", {400, 100}, {-420, 150}, {-40, -20}, 0.0f},
        {"running away into its image", {0, 0}, {400, 0}, {150, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        const auto shot = pilot::earliestIntercept(c.shooter, c.target, c.velocity, Bullet::muzzleOffset,
                                                   Bullet::muzzleSpeed + c.shooterSpeed, Bullet::lifetime);
        ASSERT_TRUE(shot.has_value()) << c.name;
        auto ship = makeShip(0);
        ship->x = c.shooter.x;
        ship->y = c.shooter.y;
        ship->angle = pilot::bearing(shot->aimOffset);
        // Its speed counts, not its direction of travel.
        ship->velocity = PolarVector(ship->angle + 120.0f, c.shooterSpeed);
        Bullet bullet(*ship, 1, 1, 1);

        Vec2 target = c.target;
        float nearest = 1e9f;
        constexpr float dt = 0.001f;
        for (float t = 0.0f; t < Bullet::lifetime; t += dt) {
            nearest = std::min(nearest, wrappedDistance({bullet.x, bullet.y}, target));
            bullet.update(dt);
            target.x += c.velocity.x * dt;
            target.y += c.velocity.y * dt;
        }
        EXPECT_LT(nearest, 1.0f) << c.name;
    }
}

// ---------------------------------------------------------------- letting go of a turn

// A real ship turned by the pilot's turn rule toward a fixed aim comes to rest
// on it: it lets go early by what the ship still coasts and never swings past.
TEST(PilotTurning, ARealShipComesToRestOnTheAimWithoutOvershooting)
{
    struct Case {
        const char* name;
        float angle, rotationSpeed, aim, dt;
    };
    const Case cases[] = {
        {"a small turn", 0, 0, 30, 0.01f},
        {"a quarter turn", 0, 0, 90, 0.01f},
        {"almost about", 0, 0, 179, 0.01f},
        {"to the left", 10, 0, -125, 0.01f},
        {"spinning the wrong way at full speed", 0, 360, -60, 0.01f},
        {"already turning the right way", 0, 200, 40, 0.01f},
        {"at 60 frames a second", 0, 0, 135, 1.0f / 60.0f},
        {"at 30 frames a second", 20, 0, -100, 1.0f / 30.0f},
    };
    constexpr float tolerance = 1.5f;
    for (const Case& c : cases) {
        auto ship = makeShip(0);
        ship->angle = c.angle;
        ship->rotationSpeed = c.rotationSpeed;
        bool turnedLastFrame = false;
        bool arrived = false;
        float worstAfterArrival = 0.0f;
        uint32_t now = 0;
        for (int frame = 0; frame * c.dt < 4.0f; ++frame) {
            const int turn = pilot::turnToward(ship->angle, ship->rotationSpeed, c.aim, c.dt, turnedLastFrame);
            turnedLastFrame = turn != 0;
            ShipCommand command;
            command.turnLeft = turn < 0;
            command.turnRight = turn > 0;
            now += static_cast<uint32_t>(c.dt * 1000.0f);
            obey(*ship, command, now);
            flyInPlay(*ship, c.dt);
            const float off = std::abs(pilot::angleDifference(ship->angle, c.aim));
            if (off <= tolerance)
                arrived = true;
            if (arrived)
                worstAfterArrival = std::max(worstAfterArrival, off);
        }
        EXPECT_TRUE(arrived) << c.name;
        EXPECT_LE(worstAfterArrival, tolerance) << c.name << ": swung past the aim after reaching it";
        EXPECT_LE(std::abs(pilot::angleDifference(ship->angle, c.aim)), tolerance) << c.name;
        EXPECT_LT(std::abs(ship->rotationSpeed), 2.0f) << c.name << ": still turning";
    }
}

// The prediction the turn rule rests on: where a real ship's heading comes to
// rest after one frame holding a turn (or nothing) and nothing afterwards,
// whether or not it turned the frame before, at several frame times.
TEST(PilotTurning, RestingHeadingIsWhereARealShipComesToRest)
{
    struct Case {
        float speed;
        int turnBefore; // held the frame before the one predicted from; 0 for none
        int turn;       // held in the frame predicted from
    };
    const Case cases[] = {
        {360, 0, 0}, {150, 0, 0},  {-240, 0, 0}, {200, 1, 0},   {-300, -1, 0},
        {0, 0, 1},   {100, 0, -1}, {355, 1, 1},  {-120, -1, 1},
    };
    for (const Case& c : cases) {
        for (const float dt : {0.01f, 1.0f / 60.0f, 0.05f}) {
            auto ship = makeShip(0);
            ship->rotationSpeed = c.speed;
            const auto hold = [](int turn) {
                ShipCommand command;
                command.turnLeft = turn < 0;
                command.turnRight = turn > 0;
                return command;
            };
            obey(*ship, hold(c.turnBefore), 0);
            flyInPlay(*ship, dt);
            const float predicted = pilot::restingHeading(ship->angle, ship->rotationSpeed, dt, c.turn,
                                                          c.turnBefore != 0);
            obey(*ship, hold(c.turn), 0);
            flyInPlay(*ship, dt);
            for (int frame = 0; frame * dt < 5.0f; ++frame) {
                obey(*ship, ShipCommand(), 0);
                flyInPlay(*ship, dt);
            }
            EXPECT_NEAR(ship->angle, predicted, 0.05f)
                << c.speed << " deg/s, turn " << c.turnBefore << " then " << c.turn << ", dt " << dt;
        }
    }
    EXPECT_FLOAT_EQ(pilot::coastAngle(300.0f), 300.0f / Ship::rotationFriction);
}

// ---------------------------------------------------------------- behaviour in a headless duel

namespace {

// Two real ships and their real bullets in the arena, with rocks, and no
// network: the pilot flies one; the other is a target moved by the test.
class PilotDuel {
public:
    explicit PilotDuel(unsigned worldSeed)
    {
        gameRandom::seed(worldSeed);
        flown = makeShip(now);
        target = makeShip(now);
    }

    PilotView view() const
    {
        PilotView v;
        v.own = {flown->x, flown->y, flown->velocity, flown->angle, flown->rotationSpeed, flown->alive, flown->ammo};
        v.other = {target->x, target->y, target->velocity, target->angle, target->alive};
        for (const auto& rock : rocks)
            v.asteroids.push_back({rock->x, rock->y, rock->velocity, rock->collision.radius});
        target->bullets.forEach([&](Bullet& bullet) {
            if (!bullet.isDead())
                v.bullets.push_back({bullet.x, bullet.y, bullet.velocity});
        });
        return v;
    }

    // One frame: the pilot looks and answers, then everything moves. The
    // target keeps its drift (no drag): it is a mark, not a pilot.
    ShipCommand step(ComputerPilot& pilot, float dt = 0.01f)
    {
        const ShipCommand command = pilot.decide(view(), dt);
        now += static_cast<uint32_t>(std::lround(dt * 1000.0f));
        obey(*flown, command, now);
        flyInPlay(*flown, dt);
        if (flownDrift)
            flown->velocity = *flownDrift;
        const PolarVector drift = target->velocity;
        obey(*target, ShipCommand(), now);
        flyInPlay(*target, dt);
        target->velocity = drift;
        // A ship moves its bullets only while it lives; the other side's shots
        // fly on whatever becomes of it.
        if (!target->alive)
            target->bullets.forEach([dt](Bullet& bullet) { bullet.update(dt); });
        for (auto& rock : rocks) {
            rock->update(dt);
            if (flown->collidesWith(rock->collision))
                rammed = true;
        }
        flown->bullets.forEach([&](Bullet& bullet) {
            if (target->alive && bullet.collidesWith(target->collision)) {
                ++hits;
                bullet.hit();
            }
        });
        target->bullets.forEach([&](Bullet& bullet) {
            if (bullet.collidesWith(flown->collision)) {
                shotDown = true;
                bullet.hit();
            }
        });
        return command;
    }

    Asteroid& addRock(Vec2 at, PolarVector velocity)
    {
        rocks.push_back(std::make_unique<Asteroid>());
        Asteroid& rock = *rocks.back();
        rock.x = at.x;
        rock.y = at.y;
        rock.velocity = velocity;
        return rock;
    }

    void addIncomingShot(Vec2 at, float direction, float speed)
    {
        auto bullet = std::make_unique<Bullet>(at.x, at.y, direction, speed, 1.0f, 0.2f, 0.2f);
        target->bullets.pushFront(std::move(bullet));
    }
    uint32_t now = 100000;
    std::unique_ptr<Ship> flown;
    std::unique_ptr<Ship> target;
    std::vector<std::unique_ptr<Asteroid>> rocks;
    // When set, the pilot's ship is held at this velocity whatever it does, as
    // if carried by a current, so its bullets keep leaving that much faster.
    std::optional<PolarVector> flownDrift;
    int hits = 0;
    bool rammed = false;
    bool shotDown = false;
};

std::string describe(const ShipCommand& c)
{
    return std::string(c.turnLeft ? "L" : "-") + (c.turnRight ? "R" : "-") + (c.thrust ? "T" : "-") +
           (c.fire ? "F" : "-");
}

// Every command of a few seconds against a moving target among rocks.
std::vector<std::string> commandsOfABusyDuel(Skill skill, uint64_t seed)
{
    PilotDuel duel(99);
    duel.target->x = 150.0f;
    duel.target->y = -120.0f;
    duel.target->velocity = PolarVector(100.0f, 45.0f);
    duel.addRock({0, 250}, PolarVector(-90.0f, 60.0f));
    duel.addRock({-400, -300}, PolarVector(20.0f, 40.0f));
    ComputerPilot pilot(skill, seed);
    std::vector<std::string> commands;
    for (int frame = 0; frame < 600; ++frame)
        commands.push_back(describe(duel.step(pilot)));
    return commands;
}

struct Marksmanship {
    int hits = 0;
    int shots = 0;
};

// A target drifting slowly across the pilot's line of fire for N seconds.
Marksmanship shootAtADriftingTarget(Skill skill, uint64_t seed, PolarVector targetDrift = PolarVector(80.0f, 40.0f),
                                    std::optional<PolarVector> ownDrift = std::nullopt, int frames = 2000)
{
    PilotDuel duel(5);
    duel.flown->x = -200.0f;
    duel.flown->y = 0.0f;
    duel.flownDrift = ownDrift;
    if (ownDrift)
        duel.flown->velocity = *ownDrift;
    duel.target->x = 100.0f;
    duel.target->y = -100.0f;
    duel.target->velocity = targetDrift;
    ComputerPilot pilot(skill, seed);
    for (int frame = 0; frame < frames; ++frame)
        duel.step(pilot);
    return {duel.hits, duel.flown->shots};
}

} // namespace

TEST(PilotBehaviour, TheSameSeedGivesTheSameCommandsAndAnotherSeedOthers)
{
    for (const Skill skill : {Skill::Easy, Skill::Normal, Skill::Hard}) {
        const auto first = commandsOfABusyDuel(skill, 2024);
        EXPECT_EQ(first, commandsOfABusyDuel(skill, 2024)) << static_cast<int>(skill);
        EXPECT_NE(first, commandsOfABusyDuel(skill, 2025)) << static_cast<int>(skill);
        // It does fly and fire, so the comparison compares something.
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& c) { return c[3] == 'F'; }));
        EXPECT_TRUE(
            std::any_of(first.begin(), first.end(), [](const std::string& c) { return c[0] == 'L' || c[1] == 'R'; }));
    }
}

// The pilot itself, not only its turn rule, brings its real ship round onto a
// still target and holds it there, within its aim error.
TEST(PilotBehaviour, APilotTurnsOntoAStillTargetAndStaysOnIt)
{
    for (const Skill skill : {Skill::Normal, Skill::Hard}) {
        for (const float bearing : {100.0f, -150.0f, 35.0f}) {
            PilotDuel duel(8);
            duel.flown->x = -200.0f;
            duel.flown->y = 0.0f;
            duel.target->x = -200.0f + 250.0f * std::cos(bearing * degreesToRadians);
            duel.target->y = 250.0f * std::sin(bearing * degreesToRadians);
            ComputerPilot pilot(skill, 31);
            const float tolerance = ComputerPilot::traitsOf(skill).aimError + 1.5f;
            bool arrived = false;
            float worstAfterArrival = 0.0f;
            for (int frame = 0; frame < 300; ++frame) {
                duel.step(pilot);
                const float off = std::abs(pilot::angleDifference(duel.flown->angle, bearing));
                arrived = arrived || off <= tolerance;
                if (arrived)
                    worstAfterArrival = std::max(worstAfterArrival, off);
            }
            EXPECT_TRUE(arrived) << bearing;
            EXPECT_LE(worstAfterArrival, tolerance) << bearing << ": swung past the target";
            EXPECT_GT(duel.hits, 0) << bearing;
        }
    }
}

TEST(PilotBehaviour, AHardPilotHitsADriftingTargetMoreOftenThanAnEasyOne)
{
    int hardHits = 0, hardShots = 0, easyHits = 0, easyShots = 0;
    for (const uint64_t seed : {11u, 12u, 13u}) {
        const Marksmanship hard = shootAtADriftingTarget(Skill::Hard, seed);
        const Marksmanship easy = shootAtADriftingTarget(Skill::Easy, seed);
        hardHits += hard.hits;
        hardShots += hard.shots;
        easyHits += easy.hits;
        easyShots += easy.shots;
    }
    ASSERT_GT(hardShots, 0);
    ASSERT_GT(easyShots, 0);
    EXPECT_GT(hardHits, easyHits);
    // Leading the target, the hard pilot's shots mostly land; aiming where the
    // target is, the easy pilot's mostly pass behind it.
    EXPECT_GE(hardHits * 10, hardShots * 7) << hardHits << " of " << hardShots;
    EXPECT_LT(easyHits * 10, easyShots * 4) << easyHits << " of " << easyShots;
}

// A bullet leaves at the shooter's speed plus the muzzle speed: a pilot that
// is itself flying fast must lead a crossing target by the shorter flight,
// and turn along with an aim that swings as it flies past.
TEST(PilotBehaviour, AHardPilotInFlightLeadsByItsFasterBullets)
{
    int hits = 0, shots = 0;
    for (const uint64_t seed : {21u, 22u, 23u}) {
        const Marksmanship hard = shootAtADriftingTarget(Skill::Hard, seed, PolarVector(90.0f, 90.0f),
                                                         PolarVector(-90.0f, 250.0f), 600);
        hits += hard.hits;
        shots += hard.shots;
    }
    // Flying past, the aim swings round all the time; a pilot that keeps its
    // nose on it gets a shot away far more often than every half second
    // (3 times 6 seconds).
    EXPECT_GE(shots, 36);
    EXPECT_GE(hits * 10, shots * 7) << hits << " of " << shots;
}

TEST(PilotBehaviour, AHardPilotGetsOutOfTheWayOfARockOrAShotAnEasyOneDoesNot)
{
    struct Case {
        const char* name;
        Skill skill;
        bool rock; // else a bullet of the other side's
        Vec2 from;
        float direction, speed;
        bool getsAway;
    };
    // The pilot's ship sits at the centre facing right, the other ship is
    // gone, so there is nothing to do but get out of the way.
    const Case cases[] = {
        {"a rock from above, hard", Skill::Hard, true, {0, -300}, 90.0f, 150.0f, true},
        {"a rock head on, hard", Skill::Hard, true, {350, 0}, 180.0f, 150.0f, true},
        {"a rock from behind and below, hard", Skill::Hard, true, {-260, 260}, -45.0f, 140.0f, true},
        {"a shot from below, hard", Skill::Hard, false, {0, 300}, -90.0f, 200.0f, true},
        {"a rock from above, easy", Skill::Easy, true, {0, -300}, 90.0f, 150.0f, false},
        {"a rock head on, easy", Skill::Easy, true, {350, 0}, 180.0f, 150.0f, false},
        {"a shot from below, normal (it minds rocks only)", Skill::Normal, false, {0, 300}, -90.0f, 200.0f, false},
    };
    for (const Case& c : cases) {
        PilotDuel duel(3);
        duel.flown->x = 0.0f;
        duel.flown->y = 0.0f;
        duel.target->explode();
        if (c.rock)
            duel.addRock(c.from, PolarVector(c.direction, c.speed));
        else
            duel.addIncomingShot(c.from, c.direction, c.speed);
        ComputerPilot pilot(c.skill, 77);
        bool moved = false;
        for (int frame = 0; frame < 300 && !duel.rammed && !duel.shotDown; ++frame) {
            const ShipCommand command = duel.step(pilot);
            moved = moved || command.thrust || command.turnLeft || command.turnRight;
        }
        const bool hit = duel.rammed || duel.shotDown;
        EXPECT_EQ(!hit, c.getsAway) << c.name;
        if (c.getsAway)
            EXPECT_TRUE(moved) << c.name;
        else
            EXPECT_FALSE(moved) << c.name << ": sat still, so the threat was really on course";
    }
}
