#pragma once

#include <cstdint>

#include "core/TimedKey.h"

// The two view keys every game screen has: D shows the collision outlines, F
// the frame rate, which is counted here over windows of a little over a second.
class ViewToggles {
public:
    explicit ViewToggles(uint32_t startTime);

    // Reads D and F in this frame.
    void handleKeys(const Frame& frame);
    // Counts one drawn frame; now is the clock of the frame drawn.
    void countFrame(uint32_t now);

    TimedKey debugKey;
    TimedKey fpsKey;
    bool showFps = false;
    int32_t fps = 0;
    int32_t fpsFrames = 0;
    uint32_t fpsTime;
};
