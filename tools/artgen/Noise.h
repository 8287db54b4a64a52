#pragma once

// Deterministic randomness for the texture generator: the same seed gives the
// same art on every machine, independent of the C library's rand().

#include <cstdint>

#include "Paint.h"

namespace art {

// splitmix64: tiny, fast and well distributed.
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
    // Uniform in [0, 1).
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state_;
};

// Gradient noise on the integer lattice, roughly in -1..1, zero at lattice points.
float noise(float x, float y, uint32_t seed);

// Sum of `octaves` noise layers, each twice the frequency and half the weight
// of the one before; roughly in -1..1.
float fbm(float x, float y, uint32_t seed, int octaves);

inline float noise(Vec2 p, uint32_t seed) { return noise(p.x, p.y, seed); }
inline float fbm(Vec2 p, uint32_t seed, int octaves) { return fbm(p.x, p.y, seed, octaves); }

} // namespace art
