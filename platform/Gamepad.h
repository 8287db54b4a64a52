#pragma once

#include <array>
#include <cstddef>

#include "platform/Keyboard.h"

namespace platform {

// The pad controls that mean something to the game, named after the usual
// layout (A at the bottom of the face buttons).
// Y and the shoulders stand for no key; they are there to be bound to a game action.
enum class PadButton {
    A,
    B,
    X,
    Back,
    Start,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Y,
    LeftShoulder,
    RightShoulder,
    COUNT
};
enum class PadAxis { LeftX, LeftY, COUNT };

// One game controller, seen as the keys the game already reads: it remembers
// which of its buttons are held and where its left stick points, and answers
// which keys that holds down. The mapping is fixed so that every pad plays the
// same way: d-pad or stick turn and thrust, A fires, B and Start confirm,
// X pauses, Back leaves. Display::keepAlive keeps one per connected pad and
// combines them with the keyboard.
class Gamepad {
public:
    // A stick must be pushed this far (of its full travel) before it counts,
    // so that a worn or resting stick never turns the ship.
    static constexpr float deadZone = 0.4f;

    static Key keyFor(PadButton button);

    // COUNT stands for a control the game does not use; it changes nothing.
    void setButton(PadButton button, bool down);
    // value runs from -1 (left, up) to 1 (right, down).
    void setAxis(PadAxis axis, float value);
    // For an unplugged pad or lost focus: nothing is held any more.
    void releaseAll();

    bool holds(Key key) const;
    // The button is held; the left stick pushed a way counts as that d-pad
    // button, so a game action bound to the d-pad follows the stick too.
    bool holdsButton(PadButton button) const;

private:
    bool stickHolds(Key key) const;

    std::array<bool, static_cast<size_t>(PadButton::COUNT)> buttons_{};
    std::array<float, static_cast<size_t>(PadAxis::COUNT)> axes_{};
};

} // namespace platform
