#include "core/Bindings.h"

#include <algorithm>

using platform::Key;
using platform::PadButton;

namespace {

struct ActionInfo {
    Key gameKey;
    PadButton padButton;
    const char* label;
    const char* settingName;
};

// In the order of GameAction.
constexpr std::array<ActionInfo, Bindings::actionCount> actions = {{
    {Key::Left, PadButton::DPadLeft, "Turn left", "turn_left"},
    {Key::Right, PadButton::DPadRight, "Turn right", "turn_right"},
    {Key::Up, PadButton::DPadUp, "Thrust", "thrust"},
    {Key::Space, PadButton::A, "Fire", "fire"},
    {Key::P, PadButton::X, "Pause", "pause"},
}};

const ActionInfo& info(GameAction action) { return actions[static_cast<size_t>(action) % actions.size()]; }

// Gives `action` the value, and the action that had it the action's old one.
template <class Value>
bool bindSwapping(std::array<Value, Bindings::actionCount>& table, GameAction action, Value value)
{
    if (action == GameAction::COUNT)
        return false;
    Value& own = table[static_cast<size_t>(action)];
    const auto holder = std::find(table.begin(), table.end(), value);
    if (holder != table.end())
        *holder = own;
    own = value;
    return true;
}

template <class Value>
GameAction actionHolding(const std::array<Value, Bindings::actionCount>& table, Value value)
{
    const auto holder = std::find(table.begin(), table.end(), value);
    return static_cast<GameAction>(holder - table.begin());
}

} // namespace

Key Bindings::gameKey(GameAction action) { return info(action).gameKey; }

PadButton Bindings::defaultPadButton(GameAction action) { return info(action).padButton; }

const char* Bindings::label(GameAction action) { return info(action).label; }

const char* Bindings::settingName(GameAction action) { return info(action).settingName; }

bool Bindings::canBind(Key key)
{
    switch (key) {
    case Key::Unknown:
    case Key::Escape:
    case Key::Enter:
    case Key::Backspace:
    case Key::R: // restart
    case Key::F: // frame rate
    case Key::D: // collision outlines
    case Key::M: // mute
    case Key::O: // options
    case Key::COUNT:
        return false;
    default:
        return true;
    }
}

// Back leaves and Start confirms, in a game as anywhere.
bool Bindings::canBind(PadButton button)
{
    return button != PadButton::Back && button != PadButton::Start && button != PadButton::COUNT;
}

Bindings::Bindings()
{
    for (size_t i = 0; i < actionCount; ++i) {
        keys_[i] = actions[i].gameKey;
        buttons_[i] = actions[i].padButton;
    }
}

bool Bindings::bind(GameAction action, Key key) { return canBind(key) && bindSwapping(keys_, action, key); }

bool Bindings::bind(GameAction action, PadButton button)
{
    return canBind(button) && bindSwapping(buttons_, action, button);
}

GameAction Bindings::actionOf(Key key) const { return actionHolding(keys_, key); }

GameAction Bindings::actionOf(PadButton button) const { return actionHolding(buttons_, button); }

ShipCommand commandFrom(const Controls& controls)
{
    ShipCommand command;
    command.turnLeft = controls.isDown(Bindings::gameKey(GameAction::TurnLeft));
    command.turnRight = controls.isDown(Bindings::gameKey(GameAction::TurnRight));
    command.thrust = controls.isDown(Bindings::gameKey(GameAction::Thrust));
    command.fire = controls.isDown(Bindings::gameKey(GameAction::Fire));
    return command;
}
