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
    // The second player sits at the left of the keyboard, clear of the arrows,
    // of P and of the keys that keep their own meaning (D, F, R, M, O). On
    // their own pad they have the usual layout.
    {Key::Z, PadButton::DPadLeft, "Turn left", "second_turn_left"},
    {Key::C, PadButton::DPadRight, "Turn right", "second_turn_right"},
    {Key::S, PadButton::DPadUp, "Thrust", "second_thrust"},
    {Key::Tab, PadButton::A, "Fire", "second_fire"},
}};

constexpr size_t firstSecondAction = static_cast<size_t>(GameAction::SecondTurnLeft);

const ActionInfo& info(GameAction action) { return actions[static_cast<size_t>(action) % actions.size()]; }

// The actions among which a value must be unique: all of them for keys, the
// player's own for pad buttons.
struct Span {
    size_t begin;
    size_t end;
};

constexpr Span everyAction{0, Bindings::actionCount};

Span actionsOf(Player player)
{
    return player == Player::First ? Span{0, firstSecondAction} : Span{firstSecondAction, Bindings::actionCount};
}

// Gives `action` the value, and the action in `span` that had it the
// action's old one.
template <class Value>
bool bindSwapping(std::array<Value, Bindings::actionCount>& table, Span span, GameAction action, Value value)
{
    if (action == GameAction::COUNT)
        return false;
    Value& own = table[static_cast<size_t>(action)];
    const auto end = table.begin() + static_cast<std::ptrdiff_t>(span.end);
    const auto holder = std::find(table.begin() + static_cast<std::ptrdiff_t>(span.begin), end, value);
    if (holder != end)
        *holder = own;
    own = value;
    return true;
}

template <class Value>
GameAction actionHolding(const std::array<Value, Bindings::actionCount>& table, Span span, Value value)
{
    const auto end = table.begin() + static_cast<std::ptrdiff_t>(span.end);
    const auto holder = std::find(table.begin() + static_cast<std::ptrdiff_t>(span.begin), end, value);
    return holder == end ? GameAction::COUNT : static_cast<GameAction>(holder - table.begin());
}

} // namespace

Key Bindings::gameKey(GameAction action) { return info(action).gameKey; }

PadButton Bindings::defaultPadButton(GameAction action) { return info(action).padButton; }

const char* Bindings::label(GameAction action) { return info(action).label; }

const char* Bindings::settingName(GameAction action) { return info(action).settingName; }

Player Bindings::playerOf(GameAction action)
{
    return static_cast<size_t>(action) >= firstSecondAction ? Player::Second : Player::First;
}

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

bool Bindings::bind(GameAction action, Key key)
{
    return canBind(key) && bindSwapping(keys_, everyAction, action, key);
}

bool Bindings::bind(GameAction action, PadButton button)
{
    return canBind(button) && action != GameAction::COUNT &&
           bindSwapping(buttons_, actionsOf(playerOf(action)), action, button);
}

GameAction Bindings::actionOf(Key key) const { return actionHolding(keys_, everyAction, key); }

GameAction Bindings::actionOf(PadButton button, Player player) const
{
    return actionHolding(buttons_, actionsOf(player), button);
}

namespace {

ShipCommand commandOf(const Controls& controls, GameAction left, GameAction right, GameAction thrust, GameAction fire)
{
    ShipCommand command;
    command.turnLeft = controls.isDown(Bindings::gameKey(left));
    command.turnRight = controls.isDown(Bindings::gameKey(right));
    command.thrust = controls.isDown(Bindings::gameKey(thrust));
    command.fire = controls.isDown(Bindings::gameKey(fire));
    return command;
}

} // namespace

ShipCommand commandFrom(const Controls& controls)
{
    return commandOf(controls, GameAction::TurnLeft, GameAction::TurnRight, GameAction::Thrust, GameAction::Fire);
}

ShipCommand secondPlayerCommandFrom(const Controls& controls)
{
    return commandOf(controls, GameAction::SecondTurnLeft, GameAction::SecondTurnRight, GameAction::SecondThrust,
                     GameAction::SecondFire);
}
