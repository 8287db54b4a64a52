#pragma once

#include <memory>

#include "core/Bindings.h"
#include "core/Mode.h"

class OptionsMenu;

// Waits, over the options screen, for the key or pad button to bind to one
// game action: the first key pressed, or the first pad button pressed after
// this started, that the action can have is bound (the action that had it
// takes the old one), and the screen ends. Escape (or the pad's Back) ends it
// through the mode stack with nothing bound; keys that keep their own
// meaning are passed over.
class BindingCapture : public Mode {
public:
    // `padHeld` are the buttons down as it starts: they count once let go
    // and pressed again. The options screen must outlive this one, as the
    // mode below it does.
    BindingCapture(OptionsMenu& options, GameAction action, const Controls::PadSet& padHeld);

    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;
    bool isRunning() const override { return waiting_; }

private:
    bool bindPadButton(const Controls::PadSet& held);
    bool bindKey(const std::vector<KeyPress>& presses);
    void bound(Bindings bindings);

    OptionsMenu& options_;
    GameAction action_;
    Controls::PadSet padHeld_;
    bool waiting_ = true;
};
