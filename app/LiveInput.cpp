#include "app/LiveInput.h"

#include "core/PlayerSettings.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Gamepad.h"

using platform::Key;
using platform::PadButton;

namespace {

constexpr size_t keyCount = static_cast<size_t>(Key::COUNT);
constexpr size_t padButtonCount = static_cast<size_t>(PadButton::COUNT);

bool isGameKey(Key key)
{
    for (size_t a = 0; a < Bindings::actionCount; ++a)
        if (Bindings::gameKey(static_cast<GameAction>(a)) == key)
            return true;
    return false;
}

// A pad button that no action took still stands for its usual key.
bool freePadButtonHolds(const Bindings& bindings, const Controls::PadSet& pads, Key key)
{
    for (size_t b = 0; b < padButtonCount; ++b) {
        const PadButton button = static_cast<PadButton>(b);
        if (pads[b] && bindings.actionOf(button) == GameAction::COUNT && platform::Gamepad::keyFor(button) == key)
            return true;
    }
    return false;
}

Key gameKeyOf(const Bindings& bindings, Key key)
{
    const GameAction action = bindings.actionOf(key);
    if (action != GameAction::COUNT)
        return Bindings::gameKey(action);
    return isGameKey(key) ? Key::Unknown : key;
}

} // namespace

LiveInput::LiveInput()
    : pressConnection_(platform::Keyboard::onKeyPress([this](Key key, int character) {
          pending_.push_back({key, character});
      })),
      lastRead_(platform::Clock::now())
{
}

Frame LiveInput::read()
{
    Controls controls = gameActions_ ? boundControls() : physicalControls();
    pending_.clear();
    const uint32_t now = platform::Clock::now();
    const uint32_t elapsed = now - lastRead_;
    lastRead_ = now;
    const bool focused = platform::Display::hasFocus() || !playerSettings::current().pauseOnFocusLoss;
    return Frame::at(now, elapsed, std::move(controls), focused);
}

bool LiveInput::next(Frame& frame)
{
    frame = read();
    return true;
}

Controls LiveInput::physicalControls() const
{
    Controls controls = heldNow();
    for (const KeyPress& press : pending_)
        controls.addPress(press.key, press.character);
    return controls;
}

Controls LiveInput::boundControls() const
{
    Controls::KeySet keyboard;
    for (size_t k = 0; k < keyCount; ++k)
        keyboard[k] = platform::Keyboard::isDownOnKeyboard(static_cast<Key>(k));
    return gameControls(playerSettings::current().bindings, keyboard, heldNow().padHeld(), pending_);
}

Controls LiveInput::heldNow()
{
    Controls controls;
    for (size_t k = 0; k < keyCount; ++k)
        controls.setDown(static_cast<Key>(k), platform::Keyboard::isDown(static_cast<Key>(k)));
    for (size_t b = 0; b < padButtonCount; ++b)
        controls.setPadDown(static_cast<PadButton>(b), platform::Display::padHolds(static_cast<PadButton>(b)));
    return controls;
}

Controls LiveInput::gameControls(const Bindings& bindings, const Controls::KeySet& keyboard,
                                 const Controls::PadSet& pads, const std::vector<KeyPress>& presses)
{
    Controls controls;
    for (size_t k = 1; k < keyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (!isGameKey(key) && bindings.actionOf(key) == GameAction::COUNT)
            controls.setDown(key, keyboard[k] || freePadButtonHolds(bindings, pads, key));
    }
    for (size_t a = 0; a < Bindings::actionCount; ++a) {
        const GameAction action = static_cast<GameAction>(a);
        const bool held = keyboard[static_cast<size_t>(bindings.key(action))] ||
                          pads[static_cast<size_t>(bindings.padButton(action))];
        controls.setDown(Bindings::gameKey(action), held);
    }
    for (const KeyPress& press : presses)
        controls.addPress(gameKeyOf(bindings, press.key), press.character);
    return controls;
}
