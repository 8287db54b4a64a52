#pragma once

// Angles are float degrees, 0 along +x and growing clockwise on the screen;
// radians appear only inside trigonometry.
constexpr float pi = 3.14159265f;
constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 180.0f * (1.0f / pi);
