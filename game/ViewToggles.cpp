/*
 * Flips the outline and frame-rate switches on their keys and turns the count of drawn frames into
 * a rate once per window.
 */
#include "game/ViewToggles.h"

namespace {
constexpr uint32_t keyIntervalMs = 300;
constexpr uint32_t fpsWindowMs = 1000;
} // namespace

ViewToggles::ViewToggles(uint32_t startTime, bool backgroundImages)
    : flags{false, backgroundImages},
      debugKey(platform::Key::D, keyIntervalMs, startTime),
      fpsKey(platform::Key::F, keyIntervalMs, startTime),
      fpsTime(startTime)
{
}

void ViewToggles::handleKeys(const Frame& frame)
{
    if (debugKey.fire(frame))
        flags.collisionBounds = !flags.collisionBounds;
    if (fpsKey.fire(frame))
        showFps = !showFps;
}

void ViewToggles::countFrame(uint32_t now)
{
    ++fpsFrames;
    // The test is strict, so a window lasts at least 1001 ms.
    if (now > fpsTime + fpsWindowMs) {
        fps = fpsFrames;
        fpsFrames = 0;
        fpsTime = now;
    }
}
