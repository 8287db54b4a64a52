#include "platform/Clock.h"

#include <SDL.h>

namespace platform {

namespace {
bool manualMode = false;
uint32_t manualTime = 0;
} // namespace

uint32_t Clock::now() { return manualMode ? manualTime : SDL_GetTicks(); }

void Clock::setManual(bool manual) { manualMode = manual; }

void Clock::set(uint32_t milliseconds) { manualTime = milliseconds; }

void Clock::advance(uint32_t milliseconds) { manualTime += milliseconds; }

} // namespace platform
