#pragma once

#include <cstdint>

// The one generator behind the world's draws: rocks, saucers, power-ups, stars,
// sparks and the seeds handed to computer pilots. It is written here, in fixed
// 32- and 64-bit arithmetic, so that a seed (and so a replay) plays the same
// game under any C library and on any word size. Its draws are used as the C
// library's were, `next() % N + K`, so each value is a non-negative int.
//
// One shared state, as the game has always drawn from one sequence; before
// anything seeds it, it starts as if seeded with 1, so a sky built during
// static initialisation looks the same on every run.
namespace gameRandom {

// The largest value next() gives: 2^31 - 1.
constexpr int maxValue = 0x7FFFFFFF;

// Starts the sequence over from `value`; the same value gives the same draws.
void seed(uint32_t value);

// The next draw, from 0 to maxValue.
int next();

// The whole of the generator's state, for code that keeps more than one
// sequence going in one process (two programs of a duel run side by side)
// and switches between them.
using State = uint64_t;
State state();
void setState(State value);

} // namespace gameRandom
