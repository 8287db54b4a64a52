/*
 * Draws a launched UFO together with the bullet it has fired and reads back the pixel under the
 * bullet's centre, so the tests judge what reached the screen. Both launch, fire, clear and draw
 * in that order before they read. The second also shoots the UFO down and lets the wreck fade
 * first.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "support/GlTestEnvironment.h"
#include "support/WorldStandIns.h"
#include "view/WorldViews.h"
#include "world/Bullet.h"
#include "world/UFO.h"

using testing_support::clearScreen;
using testing_support::launchWith;
using testing_support::Pixel;
using testing_support::readPixel;
using testing_support::ShipStandIn;

namespace {

// World coordinates have their origin at the centre of the 1024 x 768 screen, so a bullet at
// (-100, 50) is read at pixel (412, 434).
Pixel pixelAt(const GameObject& object)
{
    return readPixel(static_cast<int>(std::lround(object.x + 512)), static_cast<int>(std::lround(object.y + 384)));
}

} // namespace

TEST(UfoTest, ItsBulletsAreTintedRed)
{
    UFO ufo;
    ShipStandIn ship(300, 0);
    ufo.target = &ship.object;
    launchWith(ufo, true, 100);
    ufo.fire();

    clearScreen();
    view::drawUfo(ufo, testing_support::pictures(), testing_support::viewFlags());
    Pixel p = pixelAt(*ufo.bullets.begin());
    EXPECT_GT(p.r, 100);
    EXPECT_LT(p.g, 30);
    EXPECT_LT(p.b, 30);
}

// Shot down, the UFO leaves its bullet flying, and the bullet is still drawn
// once the wreck has faded.
TEST(UfoDrawing, ItsBulletIsStillDrawnAfterTheUfoIsGone)
{
    UFO ufo;
    ShipStandIn ship(300, 0);
    ufo.target = &ship.object;
    launchWith(ufo, true, 100);
    ufo.fire();
    const Bullet& bullet = *ufo.bullets.begin();

    ufo.hit();
    for (int frame = 0; frame < 40; ++frame) // 0.8 s: the wreck's fragments are gone
        ufo.update(0.02f);
    ASSERT_TRUE(ufo.fragments.isFinished());
    clearScreen();
    view::drawUfo(ufo, testing_support::pictures(), testing_support::viewFlags());
    Pixel p = pixelAt(bullet);
    EXPECT_GT(p.r + p.g + p.b, 150);
}
