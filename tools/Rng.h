#pragma once

// Deterministic randomness for the build-time generators: the same seed gives
// the same art and sound on every machine, independent of the C library's rand().

#include <cstdint>

namespace generators {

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
    // Uniform in [-1, 1): one sample of white noise.
    float bipolar() { return uniform() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

} // namespace generators
