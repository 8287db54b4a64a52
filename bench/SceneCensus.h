#pragma once

#include "app/BusyScene.h"

// What one frame of the busy scene has to move and test, for the floors of
// the update benchmarks.
struct SceneCensus {
    int particles = 0;      // live particles of every effect and star layer
    int objects = 0;        // asteroids, bullets, ship, UFO and power-up
    int collisionTests = 0; // circle tests of one collision pass

    static SceneCensus take(BusyScene& scene);
};
