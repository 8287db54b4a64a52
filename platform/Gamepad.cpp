/*
 * Records what a pad's buttons and left stick are doing and answers from that which keys or
 * buttons count as held. The setters only store the latest state; each question is worked out
 * afresh, from the buttons first and then from the stick through stickHolds. keyFor is the single
 * mapping that both kinds of question go through.
 */
#include "platform/Gamepad.h"

namespace platform {

Key Gamepad::keyFor(PadButton button)
{
    switch (button) {
    case PadButton::A:
        return Key::Space;
    case PadButton::B:
    // Two buttons can share a key, so the mapping has no inverse and holds has to search the
    // buttons.
    case PadButton::Start:
        return Key::Enter;
    case PadButton::X:
        return Key::P;
    case PadButton::Back:
        return Key::Escape;
    case PadButton::DPadUp:
        return Key::Up;
    case PadButton::DPadDown:
        return Key::Down;
    case PadButton::DPadLeft:
        return Key::Left;
    case PadButton::DPadRight:
        return Key::Right;
    case PadButton::Y:
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
    case PadButton::COUNT:
        break;
    }
    return Key::Unknown;
}

void Gamepad::setButton(PadButton button, bool down)
{
    // COUNT is also the size of the array, so as an index it would land one past the end.
    if (button != PadButton::COUNT)
        buttons_[static_cast<size_t>(button)] = down;
}

void Gamepad::setAxis(PadAxis axis, float value)
{
    if (axis != PadAxis::COUNT)
        axes_[static_cast<size_t>(axis)] = value;
}

void Gamepad::releaseAll()
{
    buttons_.fill(false);
    axes_.fill(0.0f);
}

bool Gamepad::holds(Key key) const
{
    // keyFor gives Unknown for Y and the shoulders, so without this a held Y would make Unknown
    // look like a held key.
    if (key == Key::Unknown)
        return false;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] && keyFor(static_cast<PadButton>(i)) == key)
            return true;
    return stickHolds(key);
}

bool Gamepad::holdsButton(PadButton button) const
{
    if (button == PadButton::COUNT)
        return false;
    if (buttons_[static_cast<size_t>(button)])
        return true;
    switch (button) {
    case PadButton::DPadUp:
    case PadButton::DPadDown:
    case PadButton::DPadLeft:
    case PadButton::DPadRight:
        return stickHolds(keyFor(button));
    default:
        return false;
    }
}

// Each axis has its own dead zone, so a diagonal push turns and thrusts at once.
bool Gamepad::stickHolds(Key key) const
{
    const float x = axes_[static_cast<size_t>(PadAxis::LeftX)];
    const float y = axes_[static_cast<size_t>(PadAxis::LeftY)];
    switch (key) {
    case Key::Left:
        // The comparison is strict: x at -0.5 holds Left, while x at exactly -deadZone holds
        // nothing.
        return x < -deadZone;
    case Key::Right:
        return x > deadZone;
    case Key::Up:
        return y < -deadZone;
    case Key::Down:
        return y > deadZone;
    default:
        return false;
    }
}

} // namespace platform
