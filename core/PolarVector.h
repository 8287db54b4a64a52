#pragma once

// A velocity kept as a direction (degrees, 0 along +x, clockwise on screen)
// and a magnitude (pixels per second).
struct PolarVector {
    float direction = 0.0f;
    float magnitude = 0.0f;

    PolarVector() = default;
    PolarVector(float direction, float magnitude) : direction(direction), magnitude(magnitude) {}

    float xComponent() const;
    float yComponent() const;

    // Vector addition through x/y components; the direction comes back from
    // atan2, so it always lies in -180..180 degrees.
    PolarVector& operator+=(const PolarVector& push);
};
