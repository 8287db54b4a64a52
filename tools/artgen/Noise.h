#pragma once

// Deterministic randomness for the texture generator: the same seed gives the
// same art on every machine, independent of the C library's rand().

#include <cstdint>

#include "../Rng.h"
#include "Paint.h"

namespace art {

using Rng = generators::Rng;

// Gradient noise on the integer lattice, roughly in -1..1, zero at lattice points.
float noise(float x, float y, uint32_t seed);

// Sum of `octaves` noise layers, each twice the frequency and half the weight
// of the one before; roughly in -1..1.
float fbm(float x, float y, uint32_t seed, int octaves);

inline float noise(Vec2 p, uint32_t seed) { return noise(p.x, p.y, seed); }
inline float fbm(Vec2 p, uint32_t seed, int octaves) { return fbm(p.x, p.y, seed, octaves); }

} // namespace art
