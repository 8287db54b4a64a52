#include "core/GameRandom.h"

namespace gameRandom {

namespace {

// A 64-bit linear congruential step (Knuth's MMIX multiplier, an odd
// increment) whose output is permuted: a xorshift of the high bits, then a
// rotation by the top five, as PCG does. Its low bits are as good as its high
// ones, which matters since every draw is taken modulo something small.
constexpr uint64_t multiplier = 6364136223846793005ull;
constexpr uint64_t increment = 1442695040888963407ull;

constexpr uint64_t step(uint64_t state) { return state * multiplier + increment; }

constexpr uint64_t seeded(uint32_t value) { return step(step(0) + value); }

constexpr uint32_t output(uint64_t state)
{
    const uint32_t xorShifted = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
    const uint32_t rotation = static_cast<uint32_t>(state >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

// Constant-initialised, so it holds the seed-1 state before any constructor
// of any file runs.
uint64_t& current()
{
    static uint64_t state = seeded(1);
    return state;
}

} // namespace

void seed(uint32_t value) { current() = seeded(value); }

int next()
{
    uint64_t& state = current();
    const uint64_t drawn = state;
    state = step(state);
    // The top 31 of the 32 output bits: never negative, whatever int's width.
    return static_cast<int>(output(drawn) >> 1);
}

State state() { return current(); }

void setState(State value) { current() = value; }

} // namespace gameRandom
