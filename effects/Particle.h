#pragma once

#include "core/PolarVector.h"

// One particle of an effect, in world coordinates (origin at the arena centre).
struct Particle {
    float initialLife = 0.0f;
    float life = 0.0f; // alive while above 0
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    float x = 0.0f, y = 0.0f;
    float halfSize = 0.0f;
    PolarVector velocity;
    // The cosine and sine of the direction they were taken for: a particle
    // keeps its direction for life, so a move need not take them every frame.
    float unitDirection = 0.0f;
    float unitX = 1.0f, unitY = 0.0f;
};
