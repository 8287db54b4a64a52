#include <cmath>
#include <gtest/gtest.h>

#include "core/Angles.h"
#include "support/GlTestEnvironment.h"
#include "view/WorldViews.h"
#include "world/PowerUp.h"

using testing_support::clearScreen;
using testing_support::Pixel;
using testing_support::readPixel;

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

    // Turned by one step of the pattern: each spark sits where its neighbour
    // would be unturned, so a ring drawn without its turn shows wrong colours.
    constexpr float turn = 45.0f;
    special.spin = turn * degreesToRadians;
    clearScreen();
    view::drawPowerUp(special, testing_support::pictures(), testing_support::viewFlags());
    for (const Probe& probe : probes) {
        float a = (probe.ringAngle + turn) * degreesToRadians;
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
