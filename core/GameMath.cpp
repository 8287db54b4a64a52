#include "core/GameMath.h"

#include <cmath>
#include <cstddef>

namespace gameMath {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double twoOverPi = 0.63661977236758134308;
// pi / 2 in two parts, the first with few enough bits that a whole multiple
// of it (of the size the game's angles reach) is exact: x - k * pi / 2 loses
// nothing to the reduction.
constexpr double halfPiHigh = 1.57079632673412561417e+00;
constexpr double halfPiLow = 6.07710050650619224932e-11;

// Taylor series on -pi/4..pi/4, where the terms left out are below 1e-16,
// summed by Horner's rule from the smallest term.
constexpr double sinTerms[] = {-1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0,
                               -1.0 / 5040.0,          1.0 / 120.0,        -1.0 / 6.0};
constexpr double cosTerms[] = {1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0, -1.0 / 3628800.0,
                               1.0 / 40320.0,          -1.0 / 720.0,         1.0 / 24.0,        -1.0 / 2.0};

template <size_t N>
double series(const double (&terms)[N], double r2)
{
    double sum = terms[0];
    for (size_t i = 1; i < N; ++i)
        sum = sum * r2 + terms[i];
    return sum;
}

double sinNear(double r) { return r + r * (r * r) * series(sinTerms, r * r); }

double cosNear(double r) { return 1.0 + (r * r) * series(cosTerms, r * r); }

// The angle as a whole number of quarter turns (its last two bits) and what
// is left over, within pi/4 either way.
struct Reduced {
    int quarter;
    double rest;
};

Reduced reduced(float radians)
{
    const double x = radians;
    const double turns = std::floor(x * twoOverPi + 0.5);
    const double rest = (x - turns * halfPiHigh) - turns * halfPiLow;
    return {static_cast<int>(static_cast<long long>(turns) & 3), rest};
}

// Taylor series of atan on -tan(pi/8)..tan(pi/8) (0.4142), 21 terms: the
// rest is below 1e-17.
struct AtanTerms {
    double value[21];
    constexpr AtanTerms() : value()
    {
        for (int n = 0; n < 21; ++n)
            value[n] = ((20 - n) % 2 == 0 ? 1.0 : -1.0) / (2 * (20 - n) + 1);
    }
};
constexpr AtanTerms atanTerms;

double atanNear(double u) { return u * series(atanTerms.value, u * u); }

// atan of 0..1.
double atanUnit(double t)
{
    constexpr double tanEighthPi = 0.41421356237309504880;
    return t > tanEighthPi ? pi / 4 + atanNear((t - 1.0) / (t + 1.0)) : atanNear(t);
}

// The sine of quarter * pi/2 + rest.
float sineOf(int quarter, double rest)
{
    switch (quarter & 3) {
    case 0:
        return static_cast<float>(sinNear(rest));
    case 1:
        return static_cast<float>(cosNear(rest));
    case 2:
        return static_cast<float>(-sinNear(rest));
    default:
        return static_cast<float>(-cosNear(rest));
    }
}

} // namespace

float sin(float radians)
{
    const Reduced angle = reduced(radians);
    return sineOf(angle.quarter, angle.rest);
}

// A quarter turn on: cos x = sin(x + pi/2).
float cos(float radians)
{
    const Reduced angle = reduced(radians);
    return sineOf(angle.quarter + 1, angle.rest);
}

float atan2(float y, float x)
{
    const double ax = std::fabs(static_cast<double>(x)), ay = std::fabs(static_cast<double>(y));
    if (ax == 0.0 && ay == 0.0)
        return 0.0f;
    const bool steep = ay > ax;
    double angle = atanUnit(steep ? ax / ay : ay / ax);
    if (steep)
        angle = pi / 2 - angle;
    if (x < 0.0f)
        angle = pi - angle;
    return static_cast<float>(y < 0.0f ? -angle : angle);
}

float hypot(float x, float y)
{
    // A float times a float is exact in a double, so only the sum and the
    // root round.
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace gameMath
