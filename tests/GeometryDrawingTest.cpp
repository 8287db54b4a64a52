// Where a world object's sprite lands in the arena, its wrapped copies across
// the edges and their collision outlines.

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "support/GlTestEnvironment.h"
#include "support/WorldStandIns.h"
#include "view/WorldViews.h"

using testing_support::Pixel;
using testing_support::Probe;
using testing_support::readPixel;

namespace {

// A 1-pixel-wide picture, one row per colour, top row first.
platform::Sprite stripedSprite(const std::vector<uint32_t>& rowsRgba)
{
    std::vector<uint8_t> bytes;
    for (uint32_t rgba : rowsRgba)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(rgba >> shift));
    return testing_support::makeSprite(1, static_cast<int>(rowsRgba.size()), bytes);
}

bool same(Pixel p, uint8_t r, uint8_t g, uint8_t b) { return p.r == r && p.g == g && p.b == b; }

// True when a pixel of the given colour lies within 3 px of (x, y); line
// rasterisation may put a thin outline a pixel or two off its exact vertex.
bool colourNear(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (same(readPixel(x + dx, y + dy), r, g, b))
                return true;
    return false;
}

class SpriteDrawing : public ::testing::Test {
protected:
    void SetUp() override { testing_support::clearScreen(); }
    void TearDown() override { testing_support::clearScreen(); }
};

} // namespace

TEST_F(SpriteDrawing, ArenaOriginLandsOnScreenCentreWithTopEdgeFacingTheAngle)
{
    const platform::Sprite picture = stripedSprite({0xff0000ff, 0x0000ffff}); // top red, bottom blue
    Probe probe(0.0f, 0.0f, 16.0f, 4.0f);
    view::drawWrapped(probe, picture, testing_support::viewFlags());
    EXPECT_FALSE(same(readPixel(512, 384), 0, 0, 0));
    EXPECT_TRUE(same(readPixel(522, 384), 255, 0, 0)); // facing 0 degrees: +x
    EXPECT_TRUE(same(readPixel(502, 384), 0, 0, 255));
    EXPECT_TRUE(same(readPixel(532, 384), 0, 0, 0));

    testing_support::clearScreen();
    probe.angle = 90.0f; // clockwise on screen: facing down
    view::drawWrapped(probe, picture, testing_support::viewFlags());
    EXPECT_TRUE(same(readPixel(512, 394), 255, 0, 0));
    EXPECT_TRUE(same(readPixel(512, 374), 0, 0, 255));
}

// Drawing never moves an object: the wrap is the update's, and a sprite that
// reaches over an edge shows on both sides before and after it.
TEST_F(SpriteDrawing, CrossingObjectShowsOnBothSidesAndOnlyTheWrapMovesIt)
{
    const platform::Sprite picture = stripedSprite({0xffffffff});
    Probe probe(512.5f, 0.0f, 16.0f, 4.0f);
    view::drawWrapped(probe, picture, testing_support::viewFlags());
    EXPECT_TRUE(same(readPixel(1015, 384), 255, 255, 255));
    EXPECT_TRUE(same(readPixel(8, 384), 255, 255, 255));
    EXPECT_FLOAT_EQ(probe.x, 512.5f);

    probe.wrapPosition();
    EXPECT_FLOAT_EQ(probe.x, -511.5f);
    testing_support::clearScreen();
    view::drawWrapped(probe, picture, testing_support::viewFlags());
    EXPECT_TRUE(same(readPixel(8, 384), 255, 255, 255));
    EXPECT_TRUE(same(readPixel(1015, 384), 255, 255, 255));
}

TEST_F(SpriteDrawing, CornerObjectIsDrawnFourTimesInOutlineOrder)
{
    const platform::Sprite picture = stripedSprite({0x00000000}); // invisible sprite: only outlines show
    // Centre at screen (10, 10); the copies sit at (1034, 10), (10, 778), (1034, 778).
    Probe probe(-502.0f, -374.0f, 30.0f, 25.0f);
    view::drawWrapped(probe, picture, view::ViewFlags{true, false});
    EXPECT_TRUE(colourNear(35, 10, 0, 255, 0));      // first copy: green
    EXPECT_TRUE(colourNear(1009, 10, 0, 0, 255));    // across x: blue
    EXPECT_TRUE(colourNear(10, 753, 255, 0, 0));     // across y: red
    EXPECT_TRUE(colourNear(1016, 760, 255, 255, 0)); // corner: yellow
    EXPECT_FALSE(colourNear(1016, 760, 0, 255, 0));
    EXPECT_FALSE(colourNear(35, 10, 255, 255, 0));
}

TEST_F(SpriteDrawing, OutlinesOnlyWhenCollisionBoundsAreShown)
{
    const platform::Sprite picture = stripedSprite({0x00000000});
    Probe probe(0.0f, 0.0f, 30.0f, 25.0f);
    view::drawWrapped(probe, picture, testing_support::viewFlags());
    EXPECT_FALSE(colourNear(537, 384, 0, 255, 0));
    view::drawWrapped(probe, picture, view::ViewFlags{true, false});
    EXPECT_TRUE(colourNear(537, 384, 0, 255, 0));
    EXPECT_TRUE(colourNear(542, 384, 0, 0, 255)); // the sprite square
}
