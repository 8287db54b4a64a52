/*
 * Computes repeatable noise by hashing lattice coordinates rather than keeping random state, so
 * calls may come in any order. Each sample blends the pull of gradients at the four surrounding
 * lattice points. The fractal sum repeats this per octave with a shifted seed.
 */
#include "Noise.h"

#include <cmath>

namespace art {

namespace {

uint32_t hash(int32_t x, int32_t y, uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates are fine. x is scrambled before y enters,
    // which keeps (1, 2) and (2, 1) apart.
    uint32_t h = seed * 0x27D4EB2Du;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h = (h ^ (h >> 13)) * 0x297A2D39u;
    return h ^ (h >> 16);
}

// Sixteen evenly spread unit gradients, so no trigonometry per lattice point.
const Vec2 gradients[16] = {
    {1.0000f, 0.0000f},  {0.9239f, 0.3827f},   {0.7071f, 0.7071f},   {0.3827f, 0.9239f},
    {0.0000f, 1.0000f},  {-0.3827f, 0.9239f},  {-0.7071f, 0.7071f},  {-0.9239f, 0.3827f},
    {-1.0000f, 0.0000f}, {-0.9239f, -0.3827f}, {-0.7071f, -0.7071f}, {-0.3827f, -0.9239f},
    {0.0000f, -1.0000f}, {0.3827f, -0.9239f},  {0.7071f, -0.7071f},  {0.9239f, -0.3827f},
};

float corner(int32_t ix, int32_t iy, float fx, float fy, uint32_t seed)
{
    const Vec2& g = gradients[hash(ix, iy, seed) & 15u];
    return g.x * fx + g.y * fy;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without creases.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

} // namespace

float noise(float x, float y, uint32_t seed)
{
    // floor, not truncation, keeps the fractions in 0..1 below zero: -0.25 gives cell -1 and
    // fraction 0.75.
    float flx = std::floor(x), fly = std::floor(y);
    int32_t ix = int32_t(flx), iy = int32_t(fly);
    float fx = x - flx, fy = y - fly;
    float u = fade(fx), v = fade(fy);
    float n00 = corner(ix, iy, fx, fy, seed);
    float n10 = corner(ix + 1, iy, fx - 1, fy, seed);
    float n01 = corner(ix, iy + 1, fx, fy - 1, seed);
    float n11 = corner(ix + 1, iy + 1, fx - 1, fy - 1, seed);
    // Gradient noise peaks near +-0.7; scale it to use most of -1..1.
    return 1.4f * mix(mix(n00, n10, u), mix(n01, n11, u), v);
}

float fbm(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0, weight = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * noise(x, y, seed + uint32_t(i) * 1013u);
        norm += weight;
        // Rotate each octave a little so lattice lines never stack up.
        float nx = 1.6f * x - 1.2f * y + 17.3f;
        float ny = 1.2f * x + 1.6f * y - 5.1f;
        x = nx, y = ny;
        weight *= 0.5f;
    }
    // Dividing by the weights used keeps the range independent of the octave count: three octaves
    // sum to 0.875. At least one octave is required.
    return sum / norm;
}

} // namespace art
