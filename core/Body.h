#pragma once

#include "core/PolarVector.h"

// Where something in the arena is and how it moves: the part of a world
// object that its particle effects follow. Positions are pixels from the
// arena centre, angles degrees.
struct Body {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    PolarVector velocity;
};
