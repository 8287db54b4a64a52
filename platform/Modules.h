#pragma once

#include "platform/Error.h"

namespace platform {

// There is no display to open a window on, and no video driver was asked for.
class NoDisplay : public Error {
public:
    using Error::Error;
};

// Brings the libraries up and down in a fixed order: core (SDL timer and
// events), display (video, PNG loading, fonts) and game controllers. The
// sound device opens later, once the first frame is shown (Audio), and the
// network needs no start of its own.
// deinit() is idempotent and runs in the reverse order.
class Modules {
public:
    Modules() = default;
    Modules(const Modules&) = delete;
    Modules& operator=(const Modules&) = delete;

    // Throws NoDisplay when there is nothing to show the game on, Error when
    // a library cannot start. Unseen, the display is one in memory that
    // nobody sees (SDL's offscreen driver), and needs no screen.
    void init(bool unseen = false);
    void deinit();
    // As deinit(), for the end of the program: the sound device is only
    // silenced (Audio::stopForExit), and SDL, which would close it, is left
    // up beneath it. Once this is done nothing but the process's end follows.
    void deinitForExit();

    bool isInitialised() const { return initialised_; }

private:
    static void requireDisplay();
    void shutDown(bool closeAudio);

    bool initialised_ = false;
};

} // namespace platform
