#pragma once

#include <memory>

#include "core/Frame.h"

// What a mode draws with (the font and the pictures) is made above this
// layer, in view/; a mode is only handed it, so this header only names it.
namespace view {
struct Look;
}

// One thing the runner can show: a menu, a screen, a game. The runner owns the
// frame loop; each frame it hands the mode on top of its stack one Frame and
// then lets it draw. A mode starts another by returning it from frame(); that
// one runs on top until it ends, and then this one carries on.
class Mode {
public:
    virtual ~Mode() = default;

    // One frame of work: input, time and state. Returns a mode to run on top
    // of this one, or nothing.
    virtual std::unique_ptr<Mode> frame(const Frame& frame) = 0;
    // With the game's font and pictures, which the app loads once.
    virtual void draw(const view::Look& look) = 0;
    // False once the mode is over; the runner then destroys it.
    virtual bool isRunning() const = 0;
    // True while a name or an address is typed, so that characters arrive.
    virtual bool wantsText() const { return false; }
    // True while the game's actions steer this mode: its frames then hold the
    // game keys (Bindings::gameKey) for whatever the player bound to them.
    virtual bool readsGameActions() const { return false; }
};
