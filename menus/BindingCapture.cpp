/*
 * Turns the first usable press into a new binding for one action. Each frame looks for a newly
 * pressed pad button, and for a key only when there is none. Whichever helper finds a press passes
 * changed bindings to bound(), which stores them in the player's settings and ends the mode.
 */
#include "menus/BindingCapture.h"

#include <string>

#include "core/PlayerSettings.h"
#include "core/SoundEvents.h"
#include "menus/OptionsMenu.h"
#include "render/Text.h"
#include "view/Look.h"

using platform::PadButton;

namespace {

constexpr int promptX = 110;
constexpr int promptY = 690;

} // namespace

BindingCapture::BindingCapture(OptionsMenu& options, GameAction action, const Controls::PadSet& padHeld)
    : options_(options),
      action_(action),
      padHeld_(padHeld)
{
}

// A pad button pressed also presses the key it stands for, in the same
// frame; that key is the pad's, not one to bind.
std::unique_ptr<Mode> BindingCapture::frame(const Frame& frame)
{
    const Controls::PadSet& held = frame.controls.padHeld();
    // A button held since the frame before is masked out, so it counts only after it has been seen
    // released.
    const bool padPressed = (held & ~padHeld_).any();
    if (padPressed)
        bindPadButton(held);
    else
        bindKey(frame.controls.presses());
    // This must follow bindPadButton(), which compares against the buttons of the frame before.
    padHeld_ = held;
    return nullptr;
}

bool BindingCapture::bindPadButton(const Controls::PadSet& held)
{
    for (size_t b = 0; b < held.size(); ++b) {
        const PadButton button = static_cast<PadButton>(b);
        // A new button that cannot be bound is skipped, and this frame's key presses stay unread
        // all the same.
        if (!held[b] || padHeld_[b] || !Bindings::canBind(button))
            continue;
        Bindings bindings = playerSettings::current().bindings;
        bindings.bind(action_, button);
        bound(bindings);
        return true;
    }
    return false;
}

bool BindingCapture::bindKey(const std::vector<KeyPress>& presses)
{
    for (const KeyPress& press : presses) {
        if (!Bindings::canBind(press.key))
            continue;
        Bindings bindings = playerSettings::current().bindings;
        bindings.bind(action_, press.key);
        bound(bindings);
        return true;
    }
    return false;
}

void BindingCapture::bound(Bindings bindings)
{
    // Starting from a copy of the current settings keeps everything but the bindings as it was.
    Settings settings = playerSettings::current();
    settings.bindings = bindings;
    playerSettings::choose(settings);
    sounds::play(platform::Sound::MenuChoose);
    waiting_ = false;
}

void BindingCapture::draw(const view::Look& look)
{
    const platform::Font& font = look.font;
    options_.draw(look);
    const std::string whose = Bindings::playerOf(action_) == Player::Second ? ", second player" : "";
    render::printLeft(
        font, promptX, promptY,
        "Press a key or a pad button for " + std::string(Bindings::label(action_)) + whose + "  (Escape cancels)", 1);
}
