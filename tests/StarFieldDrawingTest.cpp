// Which stars of the background star field are drawn, and its image.

#include <gtest/gtest.h>

#include "core/GameRandom.h"
#include "effects/StarField.h"
#include "support/GlTestEnvironment.h"
#include "view/EffectViews.h"
#include "view/ViewFlags.h"

using testing_support::readPixel;

namespace {

// Leaves slot 0 as the only star, white, at the screen centre.
void keepOnlyCentreStar(StarField& layer, float phase, float amplitude)
{
    // The constructor fills the layer at random, so every slot is cleared first; otherwise a stray
    // star could light the pixel the tests read.
    for (Particle& star : layer.particles)
        star = Particle{};
    Particle& star = layer.particles[0];
    star.life = phase;
    star.initialLife = amplitude;
    star.r = star.g = star.b = star.a = 1.0f;
    star.halfSize = 9.0f;
}

bool centreLit()
{
    // Star positions are measured from the middle of the 1024 by 768 screen, so a star at the
    // origin covers this pixel.
    const testing_support::Pixel p = readPixel(512, 384);
    return p.r + p.g + p.b > 0;
}

class StarDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        gameRandom::seed(11);
        testing_support::clearScreen();
    }
    void TearDown() override { testing_support::clearScreen(); }

    bool drawnAfter(StarField& layer, const view::ViewFlags& flags = view::starsOnly)
    {
        testing_support::clearScreen();
        view::drawStarField(layer, testing_support::pictures(), flags);
        return centreLit();
    }
};

} // namespace

TEST_F(StarDrawing, TwinklingStarWithPhaseZeroAppearsAfterItsFirstUpdate)
{
    StarField layer;
    keepOnlyCentreStar(layer, 0.0f, 0.5f);
    EXPECT_FALSE(drawnAfter(layer));
    // The update moves the phase by five times the time step, here from 0 to 0.05, and only a
    // phase of exactly zero keeps the star hidden.
    layer.update(0.01f);
    EXPECT_TRUE(drawnAfter(layer));
}

TEST_F(StarDrawing, SteadyStarWithPhaseZeroIsNeverDrawn)
{
    StarField layer;
    // Amplitude 1 marks a steady star, whose phase no update moves, so it stays at zero.
    keepOnlyCentreStar(layer, 0.0f, 1.0f);
    for (int frame = 0; frame < 10; ++frame)
        layer.update(0.01f);
    EXPECT_FALSE(drawnAfter(layer));
}

TEST_F(StarDrawing, ImageIsDrawnOnlyWhileBackgroundImagesAreVisible)
{
    StarField layer;
    keepOnlyCentreStar(layer, 0.0f, 1.0f);
    // With its half size of 120, the centred image spans the grid sampled below, columns 392 to
    // 632 and rows 264 to 504. The one star has phase zero, so only the image can light a sample.
    layer.image.x = 0.0f;
    layer.image.y = 0.0f;
    EXPECT_FALSE(drawnAfter(layer, view::starsOnly));
    testing_support::clearScreen();
    view::drawStarField(layer, testing_support::pictures(), view::ViewFlags{false, true});
    int lit = 0;
    for (int y = 264; y <= 504; y += 8)
        for (int x = 392; x <= 632; x += 8) {
            const testing_support::Pixel p = readPixel(x, y);
            lit += p.r + p.g + p.b > 0 ? 1 : 0;
        }
    EXPECT_GT(lit, 0);
}
