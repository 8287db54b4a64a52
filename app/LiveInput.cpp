/*
 * Turns the platform's keyboard, pads and clock into one Frame per call of read(). Presses arrive
 * through a callback and queue in pending_, while held keys and buttons are polled at the moment
 * of reading. gameActions_ picks the path: the physical keys as they are, or gameControls(), which
 * works on its arguments alone. Both paths take their presses from the queue, and read() empties
 * it afterwards.
 */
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

// Searches the actions' fixed game keys, which do not depend on what the player has bound.
bool isGameKey(Key key)
{
    for (size_t a = 0; a < Bindings::actionCount; ++a)
        if (Bindings::gameKey(static_cast<GameAction>(a)) == key)
            return true;
    return false;
}

// A pad button that none of its player's actions took still stands for its
// usual key.
bool freePadButtonHolds(const Bindings& bindings, const Controls::PadSet& pads, Player player, Key key)
{
    for (size_t b = 0; b < padButtonCount; ++b) {
        const PadButton button = static_cast<PadButton>(b);
        // A button bound to one of this player's actions is passed over, as gameControls() reports
        // it through that action; counted here too, it could hold two keys at once.
        if (pads[b] && bindings.actionOf(button, player) == GameAction::COUNT &&
            platform::Gamepad::keyFor(button) == key)
            return true;
    }
    return false;
}

// The second pad connected is the second player's; the first player has
// every other, so that a game alone plays from any pad but that one.
constexpr size_t secondPlayersPad = 1;

// With three pads connected, pad 1 alone answers for the second player, and pads 0 and 2 are
// merged for the first.
Controls::PadSet padButtonsHeld(bool secondPlayers)
{
    Controls::PadSet held;
    const size_t count = platform::Display::padCount();
    for (size_t pad = 0; pad < count; ++pad) {
        if ((pad == secondPlayersPad) != secondPlayers)
            continue;
        for (size_t b = 0; b < padButtonCount; ++b)
            held[b] = held[b] || platform::Display::padHolds(pad, static_cast<PadButton>(b));
    }
    return held;
}

Key gameKeyOf(const Bindings& bindings, Key key)
{
    // The binding is looked up first, so a key bound to one action while being the game key of
    // another counts for the action it is bound to.
    const GameAction action = bindings.actionOf(key);
    if (action != GameAction::COUNT)
        return Bindings::gameKey(action);
    return isGameKey(key) ? Key::Unknown : key;
}

} // namespace

// The callback captures `this`, so the object has to stay where it was built.
LiveInput::LiveInput()
    : pressConnection_(platform::Keyboard::onKeyPress([this](Key key, int character) {
          pending_.push_back({key, character});
      })),
      lastRead_(platform::Clock::now())
{
}

Frame LiveInput::read()
{
    // Both paths read pending_, so the controls are taken before it is emptied.
    Controls controls = gameActions_ ? boundControls() : physicalControls();
    pending_.clear();
    const uint32_t now = platform::Clock::now();
    // Unsigned, so a wrap of the clock does no harm: from 0xFFFFFFF0 to 0x10 is 32.
    const uint32_t elapsed = now - lastRead_;
    lastRead_ = now;
    // With pauseOnFocusLoss off, the frame counts as focused wherever the focus is.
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
    // Keys and buttons are gathered apart because gameControls() applies different bindings to
    // each.
    Controls::KeySet keyboard;
    for (size_t k = 0; k < keyCount; ++k)
        keyboard[k] = platform::Keyboard::isDownOnKeyboard(static_cast<Key>(k));
    return gameControls(playerSettings::current().bindings, keyboard, padButtonsHeld(false), padButtonsHeld(true),
                        pending_);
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
                                 const Controls::PadSet& firstPads, const Controls::PadSet& secondPad,
                                 const std::vector<KeyPress>& presses)
{
    Controls controls;
    for (size_t k = 1; k < keyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (!isGameKey(key) && bindings.actionOf(key) == GameAction::COUNT)
            controls.setDown(key, keyboard[k] || freePadButtonHolds(bindings, firstPads, Player::First, key) ||
                                      freePadButtonHolds(bindings, secondPad, Player::Second, key));
    }
    // A game key follows its action's binding alone. If an action whose game key is Up is bound to
    // W, holding W reports Up, and holding Up itself does not.
    for (size_t a = 0; a < Bindings::actionCount; ++a) {
        const GameAction action = static_cast<GameAction>(a);
        const Controls::PadSet& pads = Bindings::playerOf(action) == Player::First ? firstPads : secondPad;
        const bool held = keyboard[static_cast<size_t>(bindings.key(action))] ||
                          pads[static_cast<size_t>(bindings.padButton(action))];
        controls.setDown(Bindings::gameKey(action), held);
    }
    for (const KeyPress& press : presses)
        controls.addPress(gameKeyOf(bindings, press.key), press.character);
    return controls;
}
