#pragma once

#include <cstdint>

// The game's own seeded generator for whatever must play out the same on every
// machine from a seed alone (the computer pilot's reactions and aim), apart
// from the game's shared generator (gameRandom) that the world's own draws use.
// A plain value: copying one forks the sequence, and nothing else touches its
// state. SplitMix64: one 64-bit counter, every output a mix of it.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1): the top 24 bits, exactly what a float holds.
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }

    // Uniform in [lo, hi).
    float uniform(float lo, float hi) { return lo + (hi - lo) * uniform(); }

    // Uniform among the integers lo..hi, both included (lo <= hi). Draws that
    // fall in the short last stretch of the 64-bit range are drawn again, so
    // no value is more likely than another.
    int uniformInt(int lo, int hi)
    {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1u;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t draw = next();
        while (draw >= limit)
            draw = next();
        return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(draw % span));
    }

    // True with probability p.
    bool chance(float p) { return uniform() < p; }

    bool operator==(const Rng& other) const { return state_ == other.state_; }
    bool operator!=(const Rng& other) const { return !(*this == other); }

private:
    uint64_t state_;
};
