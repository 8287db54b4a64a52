// The background star field: how a layer is drawn from the random generator
// and the twinkle. Which stars are drawn is StarFieldDrawingTest.cpp's.

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "core/GameRandom.h"
#include "effects/Background.h"
#include "effects/StarField.h"

namespace {

// Equality is exact, because the same draws put through the same arithmetic give the same floats
// bit for bit.
void expectSameLayout(const StarField& actual, const StarField& expected)
{
    for (int i = 0; i < ParticleSystem::slotCount; ++i) {
        const Particle& a = actual.particles[i];
        const Particle& e = expected.particles[i];
        EXPECT_EQ(a.x, e.x) << "star " << i;
        EXPECT_EQ(a.y, e.y) << "star " << i;
        EXPECT_EQ(a.halfSize, e.halfSize) << "star " << i;
        EXPECT_EQ(a.r, e.r) << "star " << i;
        EXPECT_EQ(a.b, e.b) << "star " << i;
        EXPECT_EQ(a.initialLife, e.initialLife) << "star " << i;
    }
    EXPECT_EQ(actual.image.x, expected.image.x);
    EXPECT_EQ(actual.image.y, expected.image.y);
    EXPECT_EQ(actual.imageAngle, expected.imageAngle);
    EXPECT_EQ(actual.imageIndex, 0);
}

} // namespace

TEST(StarFieldLayout, GlobalLayersAreTheFirstTwoLayersOfTheDefaultSeed)
{
    // The game's generator starts as if seeded with 1, and the layers are built
    // before start-up seeds it, so every run shows this sky.
    gameRandom::seed(1);
    // The order of these two matters: each constructor takes 703 draws, so the second layer starts
    // where the first left the generator.
    StarField first;
    StarField second;
    expectSameLayout(backgroundLayer(0), first);
    expectSameLayout(backgroundLayer(1), second);
}

TEST(StarFieldLayout, StarsAndImageTakeTheirDrawsInOrder)
{
    gameRandom::seed(12);
    // 100 stars of 7 draws and 3 more for the image make 703. They are recorded first, then the
    // generator is seeded again so that the constructor receives the same numbers.
    std::vector<int> draws(703);
    for (int& draw : draws)
        draw = gameRandom::next();
    gameRandom::seed(12);
    StarField layer;

    // 100 stars of 7 draws each; the 100th overwrites slot 0, slot 99 stays empty.
    const int* d = &draws[99 * 7];
    // For a draw that is not negative, the size runs from 5 to 9, and it also sets the base
    // brightness below.
    const int size = d[0] % 5 + 5;
    const Particle& star = layer.particles[0];
    EXPECT_EQ(star.halfSize, static_cast<float>(size));
    // With size 7 and a remainder of 3, this is about 0.1 + 0.7 = 0.8. Size 9 with remainder 9
    // gives about 1.2, which is not capped.
    EXPECT_EQ(star.r, static_cast<float>(d[1] % 10) * 0.033333335f + static_cast<float>(size) * 0.1f);
    EXPECT_EQ(star.g, star.r);
    // Blue has a draw of its own over the same base, so a star can lean slightly towards blue or
    // yellow.
    EXPECT_EQ(star.b, static_cast<float>(d[2] % 10) * 0.033333335f + static_cast<float>(size) * 0.1f);
    EXPECT_EQ(star.a, 1.0f);
    EXPECT_EQ(star.life, static_cast<float>(d[3] % 360));
    // A remainder of 2 gives 0.5, a twinkling star; a remainder of 8 would give 1.1 and is capped
    // to 1, which makes the star steady.
    EXPECT_EQ(star.initialLife, std::min(1.0f, static_cast<float>(d[4] % 10) * 0.1f + 0.3f));
    // The vertical position is drawn before the horizontal one; swapping them would change the
    // whole sky for a given seed.
    EXPECT_EQ(star.y, static_cast<float>(d[5] % 768 - 384));
    EXPECT_EQ(star.x, static_cast<float>(d[6] % 1024 - 512));
    EXPECT_EQ(layer.particles[99].halfSize, 0.0f);

    EXPECT_EQ(layer.imageAngle, static_cast<float>(draws[700] % 360));
    EXPECT_EQ(layer.image.y, static_cast<float>(draws[701] % 693 - 384));
    EXPECT_EQ(layer.image.x, static_cast<float>(draws[702] % 949 - 512));
    EXPECT_EQ(layer.image.halfSize, 120.0f);
}

TEST(StarFieldTwinkle, TwinklingStarFollowsItsPhaseAndSteadyStarsStayPut)
{
    gameRandom::seed(13);
    StarField layer;
    Particle& twinkling = layer.particles[0];
    // Any amplitude below 1 makes a star twinkle. Both stars are set by hand, since the
    // constructor left random values in them.
    twinkling.initialLife = 0.5f;
    twinkling.life = 1.0f;
    Particle& steady = layer.particles[1];
    steady.initialLife = 1.0f;
    steady.life = 2.0f;
    steady.a = 1.0f;

    layer.update(0.01f);
    // The alpha comes from the phase as it was before the step, 1 - 0.841 * 0.5 = about 0.58; only
    // then does the phase advance by 5 * 0.01.
    EXPECT_FLOAT_EQ(twinkling.a, 1.0f - std::sin(1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(twinkling.life, 1.05f);
    layer.update(0.01f);
    EXPECT_FLOAT_EQ(twinkling.a, 1.0f - std::sin(1.05f) * 0.5f);
    EXPECT_FLOAT_EQ(twinkling.life, 1.1f);
    EXPECT_EQ(steady.a, 1.0f);
    EXPECT_EQ(steady.life, 2.0f);

    twinkling.life = 3.0f * 3.14159265f / 2.0f; // sin = -1: brightest
    layer.update(0.01f);
    // 1 - (-1) * 0.5 = 1.5: the update does not cap alpha at 1.
    EXPECT_FLOAT_EQ(twinkling.a, 1.5f);
}
