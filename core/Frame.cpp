/*
 * Filters ignored keys out of a frame's controls, caps its step, and turns capped steps into whole
 * nominal frames.
 */
#include "core/Frame.h"

#include <algorithm>

Controls Controls::without(const KeySet& ignored) const
{
    Controls kept;
    kept.held_ = held_ & ~ignored;
    kept.padHeld_ = padHeld_;
    for (const KeyPress& press : presses_)
        if (!ignored[index(press.key)])
            kept.presses_.push_back(press);
    return kept;
}

Frame Frame::at(uint32_t now, uint32_t elapsedMs, Controls controls, bool focused)
{
    Frame frame;
    frame.now = now;
    frame.elapsedMs = elapsedMs;
    frame.stepMs = std::min(elapsedMs, maxStepMs);
    // Taken from the capped step: a 250 ms stall gives dt 0.1, while elapsedMs stays 250.
    frame.dt = static_cast<float>(frame.stepMs) * 0.001f;
    frame.controls = std::move(controls);
    frame.focused = focused;
    return frame;
}

int NominalFrames::advance(const Frame& frame)
{
    // Steps of 16 ms return 1, 2, 1, 2, 2, leaving 6, 2, 8, 4, 0 pending.
    pendingMs_ += frame.stepMs;
    const uint32_t whole = pendingMs_ / Frame::nominalMs;
    pendingMs_ -= whole * Frame::nominalMs;
    return static_cast<int>(whole);
}
