#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "core/GameRandom.h"

namespace {

std::vector<int> draws(size_t count)
{
    std::vector<int> values(count);
    for (int& value : values)
        value = gameRandom::next();
    return values;
}

// The opening draws after a seed, pinned: a seed, and so every replay and
// reference image, plays the same game wherever the game is built, and any
// change to the generator or to its seeding shows here first.
struct Opening {
    uint32_t seed;
    std::array<int, 6> values;
};

const Opening openings[] = {
    {1, {706385599, 895549723, 62156454, 984286497, 540207657, 1289318704}},
    {12345, {705741319, 1582596301, 1680396091, 1216519173, 314444734, 1889315775}},
    {0, {1947324711, 1027565036, 1157543427, 1462908244, 1721662626, 822237569}},
};

} // namespace

TEST(GameRandom, OpeningDrawsAfterASeedAreFixed)
{
    for (const Opening& opening : openings) {
        gameRandom::seed(opening.seed);
        const std::vector<int> drawn = draws(opening.values.size());
        EXPECT_EQ(drawn, std::vector<int>(opening.values.begin(), opening.values.end())) << "seed " << opening.seed;
    }
}

// Every draw is taken as `next() % N + K`, so a negative one would put a rock
// or a star outside its range; and the whole range up to 2^31 - 1 is used, as
// the C library's was, so no `% N` loses its top values.
TEST(GameRandom, DrawsCoverZeroToMaxValueAndNoMore)
{
    EXPECT_EQ(gameRandom::maxValue, 2147483647);
    for (uint32_t seed : {1u, 2u, 12345u, 0xFFFFFFFFu}) {
        gameRandom::seed(seed);
        int lowest = gameRandom::maxValue;
        int highest = 0;
        for (int value : draws(200000)) {
            ASSERT_GE(value, 0) << "seed " << seed;
            ASSERT_LE(value, gameRandom::maxValue) << "seed " << seed;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_LT(lowest, 1 << 16) << "seed " << seed;
        EXPECT_GT(highest, gameRandom::maxValue - (1 << 16)) << "seed " << seed;
    }
}

// Seeding again starts the same sequence over, whatever was drawn between;
// a kept state picks the sequence up where it was, as two sides of a duel
// sharing one process need.
TEST(GameRandom, SeedingAgainOrRestoringAStateRepeatsTheSequence)
{
    gameRandom::seed(4242);
    const std::vector<int> first = draws(1000);
    draws(37);
    gameRandom::seed(4242);
    EXPECT_EQ(draws(1000), first);

    gameRandom::seed(4242);
    draws(3);
    const gameRandom::State kept = gameRandom::state();
    const std::vector<int> onwards = draws(50);
    gameRandom::seed(99);
    draws(11);
    gameRandom::setState(kept);
    EXPECT_EQ(draws(50), onwards);
    EXPECT_EQ(std::vector<int>(first.begin() + 3, first.begin() + 53), onwards);
}
