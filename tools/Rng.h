#pragma once

// Deterministic randomness for the build-time generators: the same seed gives
// the same art and sound on every machine, independent of the C library's
// rand(). The game's own generator, with the names the generators use.

#include <cstdint>

#include "../core/Rng.h"

namespace generators {

class Rng : public ::Rng {
public:
    using ::Rng::Rng;

    float range(float lo, float hi) { return uniform(lo, hi); }
    // Uniform in [-1, 1): one sample of white noise.
    float bipolar() { return uniform() * 2.0f - 1.0f; }
};

} // namespace generators
