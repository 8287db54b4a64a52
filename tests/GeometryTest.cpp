// Arena geometry of world objects: wrap-around, circle overlap across the
// edges, sprite placement and its wrapped copies, and velocity addition.

#include <gtest/gtest.h>
#include <vector>

#include "support/GlTestEnvironment.h"
#include "view/EffectViews.h"
#include "view/WorldViews.h"
#include "world/GameObject.h"

using testing_support::Pixel;
using testing_support::readPixel;

namespace {

// The smallest concrete world object: a circle and a sprite square, dead on demand.
class Probe : public GameObject {
public:
    Probe(float px, float py, float half, float radius)
    {
        x = px;
        y = py;
        halfSize = half;
        collision.init(this, radius);
    }
    void update(float) override {}
    void hit() override {}
    bool isDead() override { return dead; }
    bool isFinished() override { return dead; }
    const char* typeName() const override { return "Probe"; }

    bool dead = false;
};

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

struct WrapCase {
    float position;
    float halfSize;
    float wrapped;
    bool straddles;
};

// Whether the sprite reached over the edges where it was, then the wrap.
bool straddlesXThenWraps(Probe& probe)
{
    const bool straddles = probe.straddlesX();
    probe.wrapPosition();
    return straddles;
}

bool straddlesYThenWraps(Probe& probe)
{
    const bool straddles = probe.straddlesY();
    probe.wrapPosition();
    return straddles;
}

TEST(GameObjectWrap, MovesOnlyCentresBeyondTheEdgeAndReportsStraddling)
{
    const WrapCase cases[] = {
        {512.0f, 0.0f, 512.0f, false},                                   // exactly on the right edge: stays
        {512.5f, 0.0f, -511.5f, true},                                   // just past it: carried to the far side
        {-512.0f, 0.0f, -512.0f, false},                                 // exactly on the left edge
        {-512.5f, 0.0f, 511.5f, true},   {500.0f, 12.0f, 500.0f, false}, // sprite edge touches the screen edge
        {500.0f, 12.5f, 500.0f, true},                                   // sprite edge crosses it
        {-500.0f, 13.0f, -500.0f, true}, {0.0f, 30.0f, 0.0f, false},
    };
    for (const WrapCase& c : cases) {
        Probe probe(c.position, 0.0f, c.halfSize, 1.0f);
        EXPECT_EQ(straddlesXThenWraps(probe), c.straddles) << "x " << c.position;
        EXPECT_FLOAT_EQ(probe.x, c.wrapped) << "x " << c.position;
        EXPECT_FLOAT_EQ(probe.y, 0.0f);
    }
    Probe bottom(0.0f, 384.5f, 0.0f, 1.0f);
    EXPECT_TRUE(straddlesYThenWraps(bottom));
    EXPECT_FLOAT_EQ(bottom.y, -383.5f);
    Probe onEdge(0.0f, -384.0f, 0.0f, 1.0f);
    EXPECT_FALSE(straddlesYThenWraps(onEdge));
    EXPECT_FLOAT_EQ(onEdge.y, -384.0f);
}

TEST(GameObjectCollision, CirclesOverlapOnlyWhenCloserThanTheirRadii)
{
    struct Case {
        float otherX;
        bool overlaps;
    } cases[] = {{20.0f, false}, {19.9f, true}, {0.0f, true}, {25.0f, false}};
    for (const Case& c : cases) {
        Probe a(0.0f, 0.0f, 4.0f, 12.0f);
        Probe b(c.otherX, 0.0f, 4.0f, 8.0f);
        EXPECT_EQ(a.collidesWith(b.collision), c.overlaps) << "other at " << c.otherX;
        EXPECT_EQ(b.collidesWith(a.collision), c.overlaps) << "other at " << c.otherX;
    }
}

TEST(GameObjectCollision, DeadObjectNeverCollidesWhateverItsPartner)
{
    Probe dead(10.0f, 10.0f, 8.0f, 8.0f);
    Probe alive(10.0f, 10.0f, 8.0f, 8.0f);
    dead.dead = true;
    EXPECT_FALSE(dead.collidesWith(alive.collision));
    EXPECT_TRUE(alive.collidesWith(dead.collision));
}

TEST(GameObjectCollision, AcrossTheEdgeFoundOnlyFromTheStraddlingSide)
{
    // Centres 10 px apart across the left/right edge; only the right one's
    // sprite reaches past the edge.
    Probe straddling(507.0f, 0.0f, 20.0f, 8.0f);
    Probe inside(-507.0f, 0.0f, 3.0f, 8.0f);
    EXPECT_FALSE(inside.collidesWith(straddling.collision));
    EXPECT_TRUE(straddling.collidesWith(inside.collision));

    Probe top(0.0f, -380.0f, 10.0f, 6.0f);
    Probe bottom(0.0f, 380.0f, 2.0f, 6.0f);
    EXPECT_TRUE(top.collidesWith(bottom.collision));

    Probe corner(-510.0f, -380.0f, 10.0f, 6.0f);
    Probe farCorner(510.0f, 380.0f, 2.0f, 6.0f);
    EXPECT_TRUE(corner.collidesWith(farCorner.collision));
}

TEST(PolarVectorAddition, ZeroPushKeepsSpeedAndNormalisesDirection)
{
    struct Case {
        float direction;
        float normalised;
    } cases[] = {{270.0f, -90.0f}, {190.0f, -170.0f}, {-190.0f, 170.0f}, {45.0f, 45.0f}, {360.0f, 0.0f}};
    for (const Case& c : cases) {
        PolarVector velocity(c.direction, 50.0f);
        velocity += PolarVector(123.0f, 0.0f);
        EXPECT_NEAR(velocity.direction, c.normalised, 1e-3) << c.direction;
        EXPECT_NEAR(velocity.magnitude, 50.0f, 1e-3) << c.direction;
    }
}

TEST(PolarVectorAddition, SumsThroughComponents)
{
    PolarVector velocity(0.0f, 3.0f);
    velocity += PolarVector(90.0f, 4.0f); // 4 px/s downwards on the screen
    EXPECT_NEAR(velocity.magnitude, 5.0f, 1e-5);
    EXPECT_NEAR(velocity.direction, 53.130102f, 1e-3);

    PolarVector opposite(30.0f, 10.0f);
    opposite += PolarVector(210.0f, 4.0f);
    EXPECT_NEAR(opposite.magnitude, 6.0f, 1e-4);
    EXPECT_NEAR(opposite.direction, 30.0f, 1e-3);
}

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
