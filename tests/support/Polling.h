#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/NetSession.h"

namespace testing_support {

// Polls every network session until the condition holds; false when it still
// does not after the limit, so no network test can hang. Loopback answers take
// milliseconds; the limit is one that only a hang reaches, not a busy machine.
inline bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        platform::NetSession::pollAll();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

} // namespace testing_support
