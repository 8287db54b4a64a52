#pragma once

#include <cstdint>

#include "core/TimedKey.h"
#include "view/ViewFlags.h"

// The two view keys every game screen has: D shows the collision outlines, F
// the frame rate, which is counted here over windows of a little over a second.
// Each screen has its own: a new game starts with the outlines off.
class ViewToggles {
public:
    // `backgroundImages`: whether this screen's backdrop shows the star
    // field's large images.
    ViewToggles(uint32_t startTime, bool backgroundImages);

    // Reads D and F in this frame.
    void handleKeys(const Frame& frame);
    // Counts one drawn frame; now is the clock of the frame drawn.
    void countFrame(uint32_t now);

    // What the views are given: the outlines as D left them.
    view::ViewFlags flags;
    TimedKey debugKey;
    TimedKey fpsKey;
    bool showFps = false;
    int32_t fps = 0;
    int32_t fpsFrames = 0;
    uint32_t fpsTime;
};
