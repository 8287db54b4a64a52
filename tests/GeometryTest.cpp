// Arena geometry of world objects: wrap-around, circle overlap across the
// edges, and velocity addition. Where their sprites land is
// GeometryDrawingTest.cpp's.

#include <gtest/gtest.h>

#include "support/WorldStandIns.h"
#include "world/GameObject.h"

using testing_support::Probe;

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
