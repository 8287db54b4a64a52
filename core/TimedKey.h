#pragma once

#include <cstdint>

#include "core/Frame.h"

// Lets a held key act at most once per interval. No press is accepted during
// the first interval after the owner started, so a key still held from the
// previous screen does not act again on the next.
class TimedKey {
public:
    TimedKey(platform::Key key, uint32_t intervalMs, uint32_t startTime);

    // True when the key is down in this frame and more than the interval has
    // passed since the last accepted press; an accepted press restarts it.
    bool fire(const Frame& frame) { return fire(frame.controls.isDown(key), frame.now); }
    bool fire(bool down, uint32_t now);

    platform::Key key;
    uint32_t interval;
    uint32_t lastPress;
};
