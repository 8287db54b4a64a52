#pragma once

namespace platform {

// Brings the libraries up and down in a fixed order: core (SDL timer and
// events), OpenGL, display (video, image loading, fonts, game controllers)
// and network.
// deinit() is idempotent and runs in the reverse order.
class Modules {
public:
    Modules() = default;
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;

    void init();
    void deinit();

    bool isInitialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

} // namespace platform
