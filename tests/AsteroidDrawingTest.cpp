/*
 * Draws one asteroid into the real GL picture and reads single pixels back, first alive and then
 * hit. World origin must land on (512, 384), the middle of the 1024 x 768 picture.
 */
#include <gtest/gtest.h>

#include "support/GlTestEnvironment.h"
#include "view/WorldViews.h"
#include "world/Asteroid.h"

namespace {

TEST(AsteroidDrawing, CoversItsCentreOnScreen)
{
    Asteroid asteroid;
    asteroid.x = 0.0f;
    asteroid.y = 0.0f;
    asteroid.angle = 0.0f;
    testing_support::clearScreen();
    view::drawAsteroid(asteroid, testing_support::pictures(), testing_support::viewFlags());
    const auto centre = testing_support::readPixel(512, 384);
    // The sum of the channels is tested, so any colour but black passes.
    EXPECT_GT(centre.r + centre.g + centre.b, 0);
    const auto beyond = testing_support::readPixel(512 + 80, 384);
    EXPECT_EQ(beyond.r + beyond.g + beyond.b, 0);

    // A hit rock is gone at once; only its fragments (none yet) would show.
    asteroid.alive = false;
    // Without this clear the living rock's pixels would still be there and the check for black
    // would fail.
    testing_support::clearScreen();
    view::drawAsteroid(asteroid, testing_support::pictures(), testing_support::viewFlags());
    const auto gone = testing_support::readPixel(512, 384);
    EXPECT_EQ(gone.r + gone.g + gone.b, 0);
}

} // namespace
