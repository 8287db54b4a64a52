#pragma once

#include <cstdint>

#include "platform/Keyboard.h"

// Lets a held key act at most once per interval. No press is accepted during
// the first interval after construction, so a key still held from the previous
// screen does not act again on the next.
class TimedKey {
public:
    TimedKey(platform::Key key, uint32_t intervalMs);

    // True when the key is down and more than the interval has passed since the
    // last accepted press; an accepted press restarts the interval.
    bool fire();

    platform::Key key;
    uint32_t interval;
    uint32_t lastPress;
};
