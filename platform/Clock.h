#pragma once

#include <cstdint>

namespace platform {

// Millisecond clock. Tests switch it to manual mode and drive it by hand.
class Clock {
public:
    static uint32_t now();
    // A seed for the random generators that differs from run to run: the
    // wall clock mixed with the high-resolution counter.
    static uint32_t randomSeed();

    static void setManual(bool manual);
    static void set(uint32_t milliseconds);
    static void advance(uint32_t milliseconds);
};

} // namespace platform
