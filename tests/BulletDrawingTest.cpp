/*
 * Draws a bullet at the world origin and reads pixels back: the sprite must light the screen
 * centre but not a point 30 pixels to its right, and the centre must be black again after the
 * bullet dies.
 */
#include <gtest/gtest.h>

#include "support/GlTestEnvironment.h"
#include "view/WorldViews.h"
#include "world/Bullet.h"

TEST(BulletDrawing, ShowsTheSpriteWhileFlyingAndNothingOnceDeadAndFaded)
{
    Bullet bullet(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    testing_support::clearScreen();
    view::drawBullet(bullet, testing_support::pictures(), testing_support::viewFlags());
    const auto lit = testing_support::readPixel(512, 384);
    EXPECT_GT(lit.r + lit.g + lit.b, 0);
    const auto outside = testing_support::readPixel(512 + 30, 384);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);

    // hit() alone leaves the bullet live; the update after it makes it dead.
    bullet.hit();
    bullet.update(0.001f); // dead before any trail particle was spawned
    testing_support::clearScreen();
    view::drawBullet(bullet, testing_support::pictures(), testing_support::viewFlags());
    const auto gone = testing_support::readPixel(512, 384);
    EXPECT_EQ(gone.r + gone.g + gone.b, 0);
}
