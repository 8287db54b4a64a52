#pragma once

#include <unistd.h>

namespace testing_support {

// Ends the test process (SIGALRM) if the guarded code is still running after
// the given seconds: opening a FIFO by mistake blocks for good, and a test
// must stop by itself. Nothing here draws, so a slow machine never gets near.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 20) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

} // namespace testing_support
