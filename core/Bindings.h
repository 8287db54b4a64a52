#pragma once

#include <array>
#include <cstddef>

#include "core/Frame.h"
#include "core/ShipCommand.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"

// What the players do to their ships and the game, apart from the keys that
// keep a meaning of their own (Escape, Enter, R, F, D, M, O...). The first
// player's five come first; a second player at the same keyboard, who flies
// the other ship of a duel on this machine, has four of their own.
enum class GameAction {
    TurnLeft,
    TurnRight,
    Thrust,
    Fire,
    Pause,
    SecondTurnLeft,
    SecondTurnRight,
    SecondThrust,
    SecondFire,
    COUNT
};

// Whose action it is: each player has keys of their own on the one keyboard
// and a pad of their own.
enum class Player { First, Second };

// The binding table: which keyboard key and which pad button stand for each
// game action. The game itself always reads the keys it was made for (its
// game keys: Left, Right, Up, Space, P for the first player, Z, C, S, Tab
// for the second); the frame loop maps the bound keys onto those before a
// frame is recorded, so a replay needs no table. Every action has exactly one
// key and one button. No two actions share a key, the two players' included,
// since they share the keyboard; no two actions of one player share a button,
// while each player's buttons are on their own pad. Binding a key (or a
// button) that another action has gives that action the old one.
class Bindings {
public:
    static constexpr size_t actionCount = static_cast<size_t>(GameAction::COUNT);

    // The key the game reads for the action, and the defaults.
    static platform::Key gameKey(GameAction action);
    static platform::PadButton defaultPadButton(GameAction action);
    // "Turn left", as the options screen shows it (for either player).
    static const char* label(GameAction action);
    // "turn_left" or "second_turn_left", as the settings file names it.
    static const char* settingName(GameAction action);
    static Player playerOf(GameAction action);

    // False for the keys and buttons that keep their own meaning (leaving,
    // choosing, restarting, the view and sound keys, the options key).
    static bool canBind(platform::Key key);
    static bool canBind(platform::PadButton button);

    Bindings(); // the defaults: the game keys and the pad's usual layout

    platform::Key key(GameAction action) const { return keys_[index(action)]; }
    platform::PadButton padButton(GameAction action) const { return buttons_[index(action)]; }

    // Binds, swapping with the action that had the key or button; false, and
    // nothing changes, for one that cannot be bound.
    bool bind(GameAction action, platform::Key key);
    bool bind(GameAction action, platform::PadButton button);

    // The action the key is bound to, or the player's action the button is
    // bound to; COUNT for none.
    GameAction actionOf(platform::Key key) const;
    GameAction actionOf(platform::PadButton button, Player player = Player::First) const;

    bool operator==(const Bindings& other) const { return keys_ == other.keys_ && buttons_ == other.buttons_; }
    bool operator!=(const Bindings& other) const { return !(*this == other); }

private:
    static size_t index(GameAction action) { return static_cast<size_t>(action); }

    std::array<platform::Key, actionCount> keys_;
    std::array<platform::PadButton, actionCount> buttons_;
};

// The first player's command in a frame of a game, whose keys the frame loop
// has already mapped from the bound ones onto the game keys: the one place
// where those keys become what the ship is asked to do.
ShipCommand commandFrom(const Controls& controls);
// The same for the second player, from their own game keys.
ShipCommand secondPlayerCommandFrom(const Controls& controls);
