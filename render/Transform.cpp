/*
 * Turns a frame by mixing its two axes and leaving its origin alone: from the screen's frame, 90
 * degrees gives axes (0, 1) and (-1, 0).
 */
#include "render/Transform.h"

#include <cmath>

#include "core/Angles.h"
#include "core/GameMath.h"

namespace render {

Transform Transform::rotated(float degrees) const
{
    const float radians = degrees * degreesToRadians;
    const float cosine = gameMath::cos(radians), sine = gameMath::sin(radians);
    return {a * cosine + c * sine, b * cosine + d * sine, c * cosine - a * sine, d * cosine - b * sine, tx, ty};
}

} // namespace render
