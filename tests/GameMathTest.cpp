// The game's own trigonometry: within one float step of the true value over
// the angles and offsets the game meets, and fixed to the bit, so that a
// replay plays out the same under any C library.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "core/GameMath.h"

namespace {

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// How many floats lie between the two (both of one sign).
int64_t floatSteps(float a, float b) { return std::llabs(int64_t(int32_t(bitsOf(a))) - int32_t(bitsOf(b))); }

// The true value, rounded to a float: double precision is far finer.
void expectNearTrue(float got, double truth)
{
    if (std::fabs(truth) < 1e-6) // steps are tiny near zero; the absolute error is what counts
        EXPECT_NEAR(got, truth, 1e-7);
    else
        EXPECT_LE(floatSteps(got, static_cast<float>(truth)), 1) << got << " against " << truth;
}

} // namespace

TEST(GameMath, SineAndCosineAreTrueToAFloatStepOverEveryQuarterTurn)
{
    // Whole and odd degrees, far past a turn either way (spinning rocks
    // add up their angle), as the game converts them.
    for (int i = -40000; i <= 40000; i += 7) {
        const float radians = static_cast<float>(i) * 0.1f * 0.017453292f;
        SCOPED_TRACE(radians);
        expectNearTrue(gameMath::sin(radians), std::sin(static_cast<double>(radians)));
        expectNearTrue(gameMath::cos(radians), std::cos(static_cast<double>(radians)));
    }
}

TEST(GameMath, Atan2IsTrueInEveryQuadrantAndOnTheAxes)
{
    for (int i = -60; i <= 60; ++i)
        for (int j = -60; j <= 60; ++j) {
            const float y = static_cast<float>(i) * 13.7f, x = static_cast<float>(j) * 9.1f;
            if (x == 0.0f && y == 0.0f)
                continue;
            SCOPED_TRACE(testing::Message() << y << ", " << x);
            expectNearTrue(gameMath::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x)));
            expectNearTrue(gameMath::hypot(x, y), std::hypot(static_cast<double>(x), static_cast<double>(y)));
        }
    struct Case {
        float y, x, angle;
    } axes[] = {{0, 0, 0}, {0, 5, 0}, {5, 0, 1.5707964f}, {0, -5, 3.1415927f}, {-5, 0, -1.5707964f}};
    for (const Case& c : axes)
        EXPECT_EQ(gameMath::atan2(c.y, c.x), c.angle) << c.y << ", " << c.x;
}

// The exact bits, as this game computes them everywhere: a change of a term
// or of the reduction moves one of them.
TEST(GameMath, ResultsAreFixedToTheBit)
{
    struct Case {
        float value;
        uint32_t bits;
    } cases[] = {
        {gameMath::sin(1.0f), 0x3f576aa4},           {gameMath::cos(2.5f), 0xbf4d17bf},
        {gameMath::sin(-1234.5f), 0xbe14e299},       {gameMath::cos(100.0f), 0x3f5cc0ee},
        {gameMath::atan2(-3.0f, -4.0f), 0xc01fe0bb}, {gameMath::atan2(0.5f, 7.0f), 0x3d9209a6},
        {gameMath::hypot(3.0f, 4.5f), 0x40ad1104},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(c.value), c.bits) << c.value;
}
