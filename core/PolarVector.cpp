/*
 * Converts between polar and x/y form with gameMath, so results repeat across machines.
 */
#include "core/PolarVector.h"

#include <cmath>

#include "core/Angles.h"
#include "core/GameMath.h"

float PolarVector::xComponent() const { return gameMath::cos(direction * degreesToRadians) * magnitude; }

float PolarVector::yComponent() const { return gameMath::sin(direction * degreesToRadians) * magnitude; }

PolarVector& PolarVector::operator+=(const PolarVector& push)
{
    // Both sums come before direction changes, since the components read it. Adding 4 at 90
    // degrees to 3 at 0 gives magnitude 5.
    const float sumX = xComponent() + push.xComponent();
    const float sumY = yComponent() + push.yComponent();
    direction = gameMath::atan2(sumY, sumX) * radiansToDegrees;
    magnitude = std::sqrt(sumX * sumX + sumY * sumY);
    return *this;
}
