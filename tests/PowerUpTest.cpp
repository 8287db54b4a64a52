#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "core/Angles.h"
#include "core/GameRandom.h"
#include "support/GlTestEnvironment.h"
#include "view/EffectViews.h"
#include "view/WorldViews.h"
#include "world/Bullet.h"
#include "world/PowerUp.h"

using testing_support::clearScreen;
using testing_support::Pixel;
using testing_support::readPixel;

namespace {

// Steps are a power of two so that every clock value below is exact.
constexpr float step = 0.25f;

// Any world object can take the pick-up; a resting bullet is the simplest real
// one, with its circle widened where a test needs a big ship.
struct ShipStandIn {
    explicit ShipStandIn(float x, float y, float radius = 10.0f) : object(x, y, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f)
    {
        object.collision.radius = radius;
    }
    Bullet object;
};

void advance(Special& special, float seconds)
{
    for (float t = 0.0f; t < seconds; t += step)
        special.update(step);
}

// The first seed (from 1) whose opening draws of the game's generator satisfy the predicate.
unsigned seedWhere(const std::function<bool()>& draws)
{
    for (unsigned seed = 1;; ++seed) {
        gameRandom::seed(seed);
        if (draws())
            return seed;
    }
}

// A seed whose first draw gives appear() this interval in seconds (15..24).
unsigned seedForInterval(int seconds)
{
    return seedWhere([&] { return gameRandom::next() % 10 + 15 == seconds; });
}

} // namespace

TEST(SpecialTest, FirstShowsWhenTheClockPassesTenSeconds)
{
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

// What is on screen follows the rule: the ring of sparks while shown, nothing
// once hidden.
TEST(SpecialDrawing, TheSparksShowOnlyWhileThePickUpIsShown)
{
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        Special special;
        special.visible = visible;
        clearScreen();
        view::drawPowerUp(special, testing_support::pictures(), testing_support::viewFlags());
        const float sparkAngle = special.spin; // the green spark at 0, turned with the ring
        Pixel spark = readPixel(static_cast<int>(std::lround(special.x + 512 + 25 * std::cos(sparkAngle))),
                                static_cast<int>(std::lround(special.y + 384 + 25 * std::sin(sparkAngle))));
        EXPECT_EQ(spark.g > 100, visible) << "green " << int(spark.g);
    }
}

TEST(SpecialTest, TakenItReturnsAfterExactlyTheIntervalDrawnAtItsAppearance)
{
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

TEST(SpecialTest, SparksRingThePickupWithGapsAt135And315Degrees)
{
    enum class Colour { Green, Blue, None };
    struct Probe {
        float ringAngle;
        Colour colour;
    };
    const Probe probes[] = {
        {0, Colour::Green},   {45, Colour::Blue},  {90, Colour::Green},  {135, Colour::None},
        {180, Colour::Green}, {225, Colour::Blue}, {270, Colour::Green}, {315, Colour::None},
    };
    Special special;
    special.visible = true;
    special.x = 100;
    special.y = 50;

    special.update(0.01f);
    EXPECT_NEAR(special.spin, 4.0f * degreesToRadians, 1e-6f) << "the ring turns 4 degrees every 10 ms";
    clearScreen();
    view::drawPowerUp(special, testing_support::pictures(), testing_support::viewFlags());
    for (const Probe& probe : probes) {
        float a = (probe.ringAngle + 4.0f) * degreesToRadians;
        Pixel p = readPixel(static_cast<int>(std::lround(special.x + 512 + 25 * std::cos(a))),
                            static_cast<int>(std::lround(special.y + 384 + 25 * std::sin(a))));
        SCOPED_TRACE(testing::Message() << "ring angle " << probe.ringAngle << " rgb " << int(p.r) << "," << int(p.g)
                                        << "," << int(p.b));
        EXPECT_LT(p.r, 30);
        EXPECT_EQ(p.g > 100, probe.colour == Colour::Green);
        EXPECT_EQ(p.b > 100, probe.colour == Colour::Blue);
        if (probe.colour == Colour::None) {
            EXPECT_LT(p.g, 10);
            EXPECT_LT(p.b, 10);
        }
    }
}
