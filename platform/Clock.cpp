/*
 * Time comes from SDL's ticks or, in manual mode, from a stored value that moves only through
 * set() and advance().
 */
#include "platform/Clock.h"

#include <SDL.h>
#include <chrono>

namespace platform {

namespace {
bool manualMode = false;
// Survives leaving manual mode, so turning it on again resumes from the old value.
uint32_t manualTime = 0;
} // namespace

uint32_t Clock::now() { return manualMode ? manualTime : SDL_GetTicks(); }

uint32_t Clock::randomSeed()
{
    const uint64_t wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    uint64_t mixed = wall ^ (SDL_GetPerformanceCounter() * 0x9E3779B97F4A7C15ull);
    // The finaliser of splitmix64: every input bit reaches every output bit.
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

void Clock::setManual(bool manual) { manualMode = manual; }

void Clock::set(uint32_t milliseconds) { manualTime = milliseconds; }

// Unsigned, so it wraps: 4294967295 advanced by 1 gives 0.
void Clock::advance(uint32_t milliseconds) { manualTime += milliseconds; }

} // namespace platform
