#include <cmath>
#include <gtest/gtest.h>

#include "core/Angles.h"
#include "core/GameRandom.h"
#include "support/WorldStandIns.h"
#include "world/Bullet.h"
#include "world/PowerUp.h"

using testing_support::seedWhere;
using testing_support::ShipStandIn;

namespace {

// Steps are a power of two so that every clock value below is exact.
constexpr float step = 0.25f;

void advance(Special& special, float seconds)
{
    for (float t = 0.0f; t < seconds; t += step)
        special.update(step);
}

// A seed whose first draw gives appear() this interval in seconds (15..24).
unsigned seedForInterval(int seconds)
{
    return seedWhere([&] { return gameRandom::next() % 10 + 15 == seconds; });
}

} // namespace

TEST(SpecialTest, FirstShowsWhenTheClockPassesTenSeconds)
{
    gameRandom::seed(1);
    Special special;
    ShipStandIn ship(400, 300);
    special.target = &ship.object;
    advance(special, 10.0f);
    EXPECT_FALSE(special.visible) << "at exactly 10 s it is still waiting";

    special.update(step);
    EXPECT_TRUE(special.visible);
    EXPECT_GE(special.interval, 15.0f);
    EXPECT_LE(special.interval, 24.0f);
}

TEST(SpecialTest, AppearDrawsTheIntervalThenThePosition)
{
    Special special;
    gameRandom::seed(77);
    int interval = gameRandom::next() % 10 + 15;
    int x = gameRandom::next() % 1024 - 512;
    int y = gameRandom::next() % 768 - 384;

    gameRandom::seed(77);
    special.appear();
    EXPECT_EQ(special.interval, static_cast<float>(interval));
    EXPECT_EQ(special.x, static_cast<float>(x));
    EXPECT_EQ(special.y, static_cast<float>(y));
}

TEST(SpecialTest, NeverAppearsOnTheShip)
{
    Special special;
    ShipStandIn ship(0, 0, 300); // covers about 40 % of the arena
    special.target = &ship.object;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        gameRandom::seed(seed);
        special.appear();
        EXPECT_FALSE(special.collidesWith(ship.object.collision)) << "seed " << seed;
    }
}

// The new interval is compared with the old lastChange: one that is 5 s
// shorter than the last hides the pick-up in the very frame it shows up.
struct ShowingCase {
    int newInterval;
    bool staysVisible;
};

class SpecialShowingTest : public ::testing::TestWithParam<ShowingCase> {};

TEST_P(SpecialShowingTest, ANewIntervalFiveSecondsShorterHidesItAtOnce)
{
    const ShowingCase c = GetParam();
    Special special;
    special.interval = 24.0f;
    special.clock = 24.0f;
    gameRandom::seed(seedForInterval(c.newInterval));

    special.update(0.5f);
    EXPECT_EQ(special.interval, static_cast<float>(c.newInterval));
    EXPECT_EQ(special.visible, c.staysVisible);
    EXPECT_EQ(special.lastChange, c.staysVisible ? 0.0f : 24.5f);
}

INSTANTIATE_TEST_SUITE_P(Intervals, SpecialShowingTest,
                         ::testing::Values(ShowingCase{20, true}, ShowingCase{19, false}));

TEST(SpecialTest, TakenItReturnsAfterExactlyTheIntervalDrawnAtItsAppearance)
{
    gameRandom::seed(1);
    Special special;
    ShipStandIn ship(400, 300);
    special.target = &ship.object;
    advance(special, 10.25f);
    ASSERT_TRUE(special.visible);

    ship.object.x = special.x;
    ship.object.y = special.y;
    gameRandom::seed(5);
    EXPECT_EQ(special.checkPickup(), PowerUpKind::ExtraLife);
    EXPECT_FALSE(special.visible);
    EXPECT_EQ(special.lastChange, 10.25f);

    advance(special, special.interval);
    EXPECT_FALSE(special.visible);
    gameRandom::seed(seedForInterval(24)); // long enough not to hide it again at once
    special.update(step);
    EXPECT_TRUE(special.visible);
}

// The kind is the draw modulo the number of kinds, in the order of
// PowerUpKind: the stored replays were recorded with these, so another count
// or another order changes every game after its first pick-up.
TEST(SpecialTest, TheDrawGivesTheKindsTheStoredReplaysWereRecordedWith)
{
    // Seeds 1 to 20, which between them give every kind.
    const PowerUpKind byFirstSeeds[] = {
        PowerUpKind::Empty,           PowerUpKind::ExtraLife,       PowerUpKind::Invulnerability,
        PowerUpKind::Empty,           PowerUpKind::ExtraLife,       PowerUpKind::ExtraLife,
        PowerUpKind::Shields,         PowerUpKind::Invulnerability, PowerUpKind::Bomb,
        PowerUpKind::Multiplier,      PowerUpKind::ExtraLife,       PowerUpKind::Shields,
        PowerUpKind::Shields,         PowerUpKind::Invulnerability, PowerUpKind::Invulnerability,
        PowerUpKind::ExtraLife,       PowerUpKind::Invulnerability, PowerUpKind::Cannons,
        PowerUpKind::Invulnerability, PowerUpKind::Multiplier,
    };
    Special special;
    ShipStandIn ship(0, 0);
    special.target = &ship.object;
    for (unsigned seed = 1; seed <= std::size(byFirstSeeds); ++seed) {
        special.visible = true;
        gameRandom::seed(seed);
        EXPECT_EQ(special.checkPickup(), byFirstSeeds[seed - 1]) << "seed " << seed;
    }
}

TEST(SpecialTest, ResetRestartsTheWaitWithTheCurrentInterval)
{
    gameRandom::seed(1);
    Special special;
    advance(special, 10.25f);
    special.visible = false; // as if taken
    float interval = special.interval;

    special.reset();
    EXPECT_EQ(special.clock, 0.0f);
    EXPECT_EQ(special.lastChange, 0.0f);
    advance(special, interval);
    EXPECT_FALSE(special.visible);
    gameRandom::seed(seedForInterval(24)); // long enough not to hide it again at once
    special.update(step);
    EXPECT_TRUE(special.visible);
}

TEST(SpecialTest, NothingIsTakenWhileHiddenEvenWithTheShipOnIt)
{
    gameRandom::seed(1);
    Special special;
    ShipStandIn ship(0, 0); // on the pick-up's starting place
    special.target = &ship.object;
    EXPECT_FALSE(special.checkPickup().has_value()) << "before the first showing";

    advance(special, 10.25f);
    ship.object.x = 400;
    ship.object.y = 300;
    while (special.visible)
        special.update(step);
    ship.object.x = special.x;
    ship.object.y = special.y;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(special.checkPickup().has_value()) << "after it timed out, frame " << frame;
        special.update(step);
    }
}

// Only the images of the ship across the edges count, not those of the pick-up.
struct EdgeCase {
    const char* name;
    float pickupX;
    float shipX;
    bool taken;
};

class SpecialEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SpecialEdgeTest, PickupIsTestedFromTheShipsSide)
{
    gameRandom::seed(1);
    const EdgeCase c = GetParam();
    Special special;
    ShipStandIn ship(c.shipX, 0, 40);
    special.target = &ship.object;
    special.visible = true;
    special.x = c.pickupX;

    EXPECT_EQ(special.checkPickup().has_value(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(AcrossTheLeftRightEdge, SpecialEdgeTest,
                         ::testing::Values(EdgeCase{"ShipStraddles", -490, 500, true},
                                           EdgeCase{"OnlyPickupStraddles", -505, 490, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ring of sparks turns by time, at 4 degrees a nominal frame of 10 ms,
// and only while the pick-up is shown.
TEST(SpecialTest, TheSparksTurnFourDegreesEveryTenMillisecondsOnlyWhileShown)
{
    const struct Case {
        bool visible;
        float dt;
        float degrees;
    } cases[] = {{true, 0.01f, 4.0f}, {true, 0.05f, 20.0f}, {true, 0.0f, 0.0f}, {false, 0.01f, 0.0f}};
    for (const Case& c : cases) {
        Special special;
        special.visible = c.visible;
        special.update(c.dt);
        EXPECT_NEAR(special.spin, c.degrees * degreesToRadians, 1e-6f)
            << (c.visible ? "shown" : "hidden") << ", dt " << c.dt;
    }
}
