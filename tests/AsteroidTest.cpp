/*
 * Checks asteroids and their collection without drawing: construction, motion, hits, splitting,
 * spawning and removal. Randomness comes from one shared generator, so tests reseed it either to
 * replay the same draws and predict a result or to sweep many seeds and collect the values
 * reached. Building an Asteroid takes draws too, so where a seed is set relative to construction
 * matters. The split tests share a fixture that holds a parent inside a collection and a hitter
 * outside it.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "core/Angles.h"
#include "core/GameRandom.h"
#include "world/Asteroid.h"
#include "world/AsteroidCollection.h"

namespace {

TEST(Asteroid, ConstructorDrawsSpeedSpinFacingTextureAndPlaceInThatOrder)
{
    gameRandom::seed(1234);
    Asteroid asteroid;

    // Seeding again replays the constructor's numbers. A draw added, dropped or moved in the
    // constructor shifts the ones after it, so the lines below must keep the same order.
    gameRandom::seed(1234);
    gameRandom::next(); // the fragment burst member picks its image before the constructor body runs
    // Whole speeds from 25 to 74.
    const float speed = static_cast<float>(gameRandom::next() % 50 + 25);
    // From -0.75 to -0.26 in steps of 0.01, so the spin is negative whatever is drawn.
    const float spin = static_cast<float>(gameRandom::next() % 50) * 0.01f - 0.75f;
    const float facing = static_cast<float>(gameRandom::next() % 360);
    const int texture = gameRandom::next() % 3;
    // Places the rock 100 to 399 units from the origin, never right at the centre.
    const float distance = static_cast<float>(gameRandom::next() % 300 + 100);
    const float bearing = static_cast<float>(gameRandom::next() % 360) * degreesToRadians;

    EXPECT_EQ(asteroid.spin, spin);
    EXPECT_EQ(asteroid.angle, facing);
    EXPECT_EQ(asteroid.textureIndex, texture);
    EXPECT_NEAR(asteroid.x, std::cos(bearing) * distance, 1e-3);
    EXPECT_NEAR(asteroid.y, std::sin(bearing) * distance, 1e-3);
    EXPECT_NEAR(asteroid.velocity.magnitude, speed, 1e-3);
    EXPECT_NEAR(asteroid.velocity.xComponent(), std::cos(facing * degreesToRadians) * speed, 1e-2);
    EXPECT_NEAR(asteroid.velocity.yComponent(), std::sin(facing * degreesToRadians) * speed, 1e-2);
    // Facing is drawn from 0 to 359, but the velocity keeps its direction within half a turn
    // either way, so a facing of 270 is held as -90.
    EXPECT_GE(asteroid.velocity.direction, -180.0f);
    EXPECT_LE(asteroid.velocity.direction, 180.0f);
    EXPECT_EQ(asteroid.halfSize, 50.0f);
    EXPECT_EQ(asteroid.collision.radius, 48.0f);
    EXPECT_EQ(asteroid.sizeClass, Asteroid::big);
    EXPECT_EQ(asteroid.id, -1);
    EXPECT_FALSE(asteroid.isDead());
}

// The spin was tuned per frame at 100 frames a second; it keeps that rate
// whatever the frame rate.
TEST(Asteroid, SpinsItsSpinEveryHundredthOfASecondAndMovesByTime)
{
    gameRandom::seed(1);
    Asteroid asteroid;
    asteroid.x = 0.0f;
    asteroid.y = 0.0f;
    asteroid.angle = 10.0f;
    asteroid.spin = -0.5f;
    asteroid.velocity = PolarVector(90.0f, 40.0f);

    // A step of no time must change nothing.
    asteroid.update(0.0f);
    EXPECT_FLOAT_EQ(asteroid.angle, 10.0f);
    EXPECT_EQ(asteroid.y, 0.0f);

    asteroid.update(0.01f);
    EXPECT_FLOAT_EQ(asteroid.angle, 9.5f);
    asteroid.update(0.5f);
    // Half a second is 50 hundredths: 9.5 - 50 * 0.5 = -15.5, with no wrap to a positive angle.
    EXPECT_NEAR(asteroid.angle, -15.5f, 1e-4);
    EXPECT_NEAR(asteroid.x, 0.0f, 1e-4);
    // Direction 90 is along positive y, and both steps count: 40 * (0.01 + 0.5) = 20.4.
    EXPECT_NEAR(asteroid.y, 20.4f, 1e-4);
}

TEST(Asteroid, StopsCollidingWhenHitAndFinishesWhenItsFragmentsHaveFaded)
{
    gameRandom::seed(1);
    Asteroid asteroid;
    Asteroid neighbour;
    // Ten units apart with radii of 48 each, the two circles overlap well, so only the hit can end
    // the collision.
    neighbour.x = asteroid.x + 10.0f;
    neighbour.y = asteroid.y;
    ASSERT_TRUE(asteroid.collidesWith(neighbour.collision));

    asteroid.hit();
    EXPECT_TRUE(asteroid.isDead());
    EXPECT_FALSE(asteroid.collidesWith(neighbour.collision));
    // Dead and finished are separate states: a dead rock no longer collides but stays until its
    // fragments fade, after more than 0.5 and at most 0.75 seconds.
    EXPECT_FALSE(asteroid.isFinished());

    asteroid.update(0.5f);
    EXPECT_FALSE(asteroid.isFinished());
    asteroid.update(0.25f);
    EXPECT_TRUE(asteroid.isFinished());
}

// A big asteroid at a known place and drift, in a fresh collection.
struct Field {
    AsteroidCollection collection;
    // Refers to an asteroid the collection owns, so the collection must be declared, and thus
    // built, first. Once the collection drops the asteroid this reference dangles.
    Asteroid& parent;
    Asteroid hitter;

    explicit Field(int sizeClass) : parent(collection.add(std::make_unique<Asteroid>()))
    {
        parent.sizeClass = sizeClass;
        parent.x = 120.0f;
        parent.y = -40.0f;
        parent.velocity = PolarVector(30.0f, 60.0f);
        // A split passes on a quarter of the hitter's speed, here 100 of the 400.
        hitter.velocity = PolarVector(-100.0f, 400.0f);
    }
};

struct SplitCase {
    const char* name;
    int sizeClass;
    int pieces;
    float pieceHalfSize;
    // Each size has three textures in a row, so a piece's index lies in firstTexture to
    // firstTexture + 2.
    int firstTexture;
};

class AsteroidSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AsteroidSplit, KillsTheAsteroidAndAddsItsPiecesAtItsCentre)
{
    gameRandom::seed(1);
    const SplitCase& split = GetParam();
    Field field(split.sizeClass);
    // Starting away from zero shows that ids carry on from the counter: two pieces get 7 and 8,
    // and the newest, 8, is listed first.
    field.collection.nextId = 7;
    std::vector<Asteroid*> report;

    field.collection.split(field.parent, field.hitter, 1, &report);

    EXPECT_TRUE(field.parent.isDead());
    EXPECT_EQ(field.collection.asteroids.count(), 1 + split.pieces) << "the hit one counts until it has faded";
    EXPECT_EQ(field.collection.nextId, 7 + split.pieces);
    ASSERT_EQ(static_cast<int>(report.size()), split.pieces);
    // Pieces go in at the front, so walking from the start meets them before the older parent.
    auto listed = field.collection.asteroids.begin();
    for (int i = 0; i < split.pieces; ++i, ++listed) {
        Asteroid& piece = *report[i];
        EXPECT_EQ(&piece, &*listed) << "report and collection both list the newest first";
        EXPECT_EQ(piece.id, 7 + split.pieces - 1 - i);
        EXPECT_EQ(piece.x, 120.0f);
        EXPECT_EQ(piece.y, -40.0f);
        EXPECT_EQ(piece.sizeClass, split.sizeClass + 1);
        EXPECT_EQ(piece.halfSize, split.pieceHalfSize);
        EXPECT_EQ(piece.collision.radius, split.pieceHalfSize);
        EXPECT_GE(piece.textureIndex, split.firstTexture);
        EXPECT_LT(piece.textureIndex, split.firstTexture + 3);
        EXPECT_FALSE(piece.isDead());
    }
}

INSTANTIATE_TEST_SUITE_P(SizeClasses, AsteroidSplit,
                         ::testing::Values(SplitCase{"Big", Asteroid::big, 2, 26.0f, 3},
                                           SplitCase{"Medium", Asteroid::medium, 4, 12.0f, 6},
                                           SplitCase{"Small", Asteroid::small, 0, 0.0f, 0}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(AsteroidSplit, WorksWithoutAReportList)
{
    gameRandom::seed(1);
    Field field(Asteroid::big);
    // Leaves out the last argument; the count of 3 is the parent plus its two pieces.
    field.collection.split(field.parent, field.hitter, 3);
    EXPECT_EQ(field.collection.asteroids.count(), 3);
}

struct SpeedCase {
    int sizeClass;
    int level;
    // A share for the size, 0.125 for big and 0.1875 for medium parents, plus a sixth of the
    // effective level.
    float factor;
};

class PieceSpeed : public ::testing::TestWithParam<SpeedCase> {};

// The pieces are rebuilt from the same random stream: a twin parent's burst
// uses the same draws as the real one, then each twin launch matches a piece.
TEST_P(PieceSpeed, IsTheLevelFactorTimesLaunchPlusQuarterHitterPlusParent)
{
    gameRandom::seed(1);
    const SpeedCase& speed = GetParam();
    Field field(speed.sizeClass);
    Asteroid twinParent;
    const int pieces = speed.sizeClass == Asteroid::big ? 2 : 4;

    // Seeded only after the field and the twin are built, since their constructors also take
    // draws.
    gameRandom::seed(99);
    field.collection.split(field.parent, field.hitter, speed.level);

    gameRandom::seed(99);
    // Uses up the draws of the real parent's burst, so the stream stands where the first piece is
    // made.
    twinParent.hit();
    std::vector<PolarVector> expected;
    for (int i = 0; i < pieces; ++i) {
        Asteroid launch;
        gameRandom::next(); // the piece's texture
        PolarVector combined = launch.velocity;
        // The hitter's direction with a quarter of its speed of 400.
        combined += PolarVector(-100.0f, 100.0f);
        combined += field.parent.velocity;
        // Inserted at the front to match the collection's newest-first order. The factor scales
        // the finished sum, not the launch alone.
        expected.insert(expected.begin(), PolarVector(combined.direction, combined.magnitude * speed.factor));
    }

    auto piece = field.collection.asteroids.begin();
    for (int i = 0; i < pieces; ++i, ++piece) {
        EXPECT_NEAR(piece->velocity.direction, expected[i].direction, 1e-3);
        EXPECT_NEAR(piece->velocity.magnitude, expected[i].magnitude, 1e-3);
    }
}

// Effective level: the level itself up to 6, then the whole part of level / 5 + 6.
INSTANTIATE_TEST_SUITE_P(Levels, PieceSpeed,
                         ::testing::Values(SpeedCase{Asteroid::big, 1, 0.125f + 1.0f / 6.0f},
                                           SpeedCase{Asteroid::big, 6, 1.125f},
                                           SpeedCase{Asteroid::big, 7, 0.125f + 7.0f / 6.0f},
                                           SpeedCase{Asteroid::big, 9, 0.125f + 7.0f / 6.0f},
                                           SpeedCase{Asteroid::big, 10, 0.125f + 8.0f / 6.0f},
                                           SpeedCase{Asteroid::big, 15, 0.125f + 9.0f / 6.0f},
                                           SpeedCase{Asteroid::medium, 1, 0.1875f + 1.0f / 6.0f},
                                           SpeedCase{Asteroid::medium, 9, 0.1875f + 7.0f / 6.0f}));

// Sweeps the seeds with a still parent and a still hitter, so each piece
// keeps its own launch: every texture of its size, every direction and the
// whole range of launch speeds must come out, scaled by the level's factor.
struct PieceRangeCase {
    const char* name;
    int parentSize;
    int pieces;
    float pieceHalfSize;
    std::set<int> textures;
    float factor; // at level 6
};

// GoogleTest finds this overload through the parameter's namespace and prints the name instead of
// raw bytes.
void PrintTo(const PieceRangeCase& c, std::ostream* os) { *os << c.name; }

class PieceRange : public ::testing::TestWithParam<PieceRangeCase> {};

TEST_P(PieceRange, EveryTextureDirectionAndSpeedIsReached)
{
    gameRandom::seed(1);
    const PieceRangeCase& c = GetParam();
    std::set<int> textures;
    std::set<int> octants; // 45-degree sectors of the pieces' directions
    std::set<int> launchSpeeds;
    // With 300 seeds there are 600 big-parent pieces or 1200 medium-parent ones, enough to meet
    // each of the 50 speeds. The seeds are fixed, so the outcome repeats from run to run.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Field field(c.parentSize);
        field.parent.velocity = PolarVector();
        field.hitter.velocity = PolarVector();
        // Comes after the field is built, so the draws of the split start straight from this seed.
        gameRandom::seed(seed);
        std::vector<Asteroid*> pieces;
        field.collection.split(field.parent, field.hitter, 6, &pieces);
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        for (Asteroid* piece : pieces) {
            EXPECT_EQ(piece->sizeClass, c.parentSize + 1);
            EXPECT_EQ(piece->halfSize, c.pieceHalfSize);
            EXPECT_EQ(piece->collision.radius, c.pieceHalfSize);
            textures.insert(piece->textureIndex);
            const float direction = piece->velocity.direction;
            // The remainder brings the difference to within half a turn, so a facing of 359 and a
            // direction of -1 count as equal.
            EXPECT_NEAR(std::remainder(direction - piece->angle, 360.0f), 0.0f, 1e-2f) << "drifts the way it faces";
            // Direction -180 gives sector 0. Exactly 180 would give 8, and the modulo folds it
            // back to 0, as it is the same direction.
            octants.insert(static_cast<int>(std::floor((direction + 180.0f) / 45.0f)) % 8);
            // Dividing by the factor recovers the launch speed, which must be whole again because
            // it was drawn as an integer.
            const float launch = piece->velocity.magnitude / c.factor;
            EXPECT_NEAR(launch, std::round(launch), 1e-3f);
            launchSpeeds.insert(static_cast<int>(std::lround(launch)));
        }
    }
    EXPECT_EQ(textures, c.textures);
    EXPECT_EQ(octants.size(), 8u) << "pieces fly off in every direction";
    EXPECT_EQ(launchSpeeds.size(), 50u);
    EXPECT_EQ(*launchSpeeds.begin(), 25);
    EXPECT_EQ(*launchSpeeds.rbegin(), 74);
}

INSTANTIATE_TEST_SUITE_P(SizeClasses, PieceRange,
                         ::testing::Values(PieceRangeCase{"Big", Asteroid::big, 2, 26.0f, {3, 4, 5}, 1.125f},
                                           PieceRangeCase{"Medium", Asteroid::medium, 4, 12.0f, {6, 7, 8}, 1.1875f}),
                         [](const ::testing::TestParamInfo<PieceRangeCase>& info) { return info.param.name; });

TEST(Asteroid, EveryBigTextureAndSpinIsReached)
{
    std::set<int> textures;
    std::set<int> spinSteps; // hundredths of a degree above the fastest spin
    for (unsigned seed = 1; seed <= 500; ++seed) {
        gameRandom::seed(seed);
        Asteroid asteroid;
        textures.insert(asteroid.textureIndex);
        // Rounding removes float error, so -0.75 counts as step 0 and -0.26 as step 49.
        spinSteps.insert(static_cast<int>(std::lround((asteroid.spin + 0.75f) * 100.0f)));
    }
    EXPECT_EQ(textures, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(spinSteps.size(), 50u);
    EXPECT_EQ(*spinSteps.begin(), 0) << "-0.75 degrees per update";
    EXPECT_EQ(*spinSteps.rbegin(), 49) << "-0.26 degrees per update";
}

struct AvoidCase {
    const char* name;
    bool avoidedIsDead;
};

class SpawnAsteroid : public ::testing::TestWithParam<AvoidCase> {};

TEST_P(SpawnAsteroid, NeverLandsOnTheAvoidedObject)
{
    gameRandom::seed(1);
    AsteroidCollection collection;
    Asteroid avoided; // a wide circle at the centre, so most first placements overlap it
    avoided.x = 0.0f;
    avoided.y = 0.0f;
    // New rocks start 100 to 399 units out with a radius of 48, so one must lie about 348 out to
    // clear this circle.
    avoided.collision.radius = 300.0f;
    avoided.alive = !GetParam().avoidedIsDead;

    gameRandom::seed(5);
    for (int i = 0; i < 40; ++i) {
        Asteroid& spawned = collection.spawnAsteroid(avoided);
        // Compares the circles themselves, because collidesWith() is false for a dead asteroid and
        // would prove nothing in the dead case.
        EXPECT_FALSE(spawned.collision.overlaps(avoided.collision)) << "spawn " << i;
        EXPECT_EQ(spawned.id, -1);
        EXPECT_EQ(&spawned, &*collection.asteroids.begin());
    }
    EXPECT_EQ(collection.asteroids.count(), 40);
    // Spawned rocks keep id -1 and leave the counter alone; a split is what hands out ids.
    EXPECT_EQ(collection.nextId, 0);
}

INSTANTIATE_TEST_SUITE_P(AvoidedState, SpawnAsteroid,
                         ::testing::Values(AvoidCase{"Alive", false}, AvoidCase{"Dead", true}),
                         [](const ::testing::TestParamInfo<AvoidCase>& info) { return info.param.name; });

TEST(AsteroidCollection, RemovesAHitAsteroidOnlyOnceItsFragmentsHavePlayedOut)
{
    gameRandom::seed(1);
    // A small parent leaves no pieces, so the count covers just the hit rock and the untouched one
    // added next.
    Field field(Asteroid::small);
    field.collection.add(std::make_unique<Asteroid>());
    field.collection.split(field.parent, field.hitter, 1);

    field.collection.update(0.25f);
    field.collection.update(0.25f);
    // After 0.5 seconds the fragments still show, so the dead rock is kept; the next quarter
    // second removes it.
    EXPECT_EQ(field.collection.asteroids.count(), 2);

    field.collection.update(0.25f);
    ASSERT_EQ(field.collection.asteroids.count(), 1);
    EXPECT_FALSE(field.collection.asteroids.begin()->isDead());
    EXPECT_FALSE(field.collection.isFinished());
}

TEST(AsteroidCollection, ClearEmptiesTheFieldAndRestartsTheIds)
{
    gameRandom::seed(1);
    Field field(Asteroid::big);
    field.collection.split(field.parent, field.hitter, 1);
    // The two pieces took ids 0 and 1, so the reset below has something to undo.
    ASSERT_EQ(field.collection.nextId, 2);

    field.collection.clear();
    EXPECT_EQ(field.collection.asteroids.count(), 0);
    EXPECT_EQ(field.collection.nextId, 0);
}

} // namespace
