#pragma once

#include <cstdint>

#include "app/LiveInput.h"
#include "core/Frame.h"
#include "platform/Clock.h"

namespace testing_support {

// A frame at the hand-driven clock's time with the keys set by hand held, as
// the runner would hand it out (no presses: a LiveInput collects those).
inline Frame currentFrame(uint32_t elapsedMs = 0)
{
    return Frame::at(platform::Clock::now(), elapsedMs, LiveInput::heldNow());
}

} // namespace testing_support
