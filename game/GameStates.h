#pragma once

#include <cstdint>

#include "world/ShipPermissions.h"

// The states a game screen goes through: those of the single-player game, and
// Waiting, in which the duel waits for the other player. The session or the
// duel owns its state and tells its ships what it allows (shipPermissionsIn).
// The numbers are those a single-player game's state digest counts, which the
// stored replays' outcomes hold.
enum class GameState : int32_t {
    LevelIntro = 0,
    Playing = 1,
    LevelComplete = 2,
    Respawning = 3,
    GameOver = 5,
    EnterName = 6,
    Waiting = 7,
};

// The player's ship obeys its pilot while a level is announced, played and
// completed, but shoots and uses up its protection only in play; in the other
// states it only drifts (where its owner moves it at all).
constexpr ShipPermissions shipPermissionsIn(GameState state)
{
    const bool inPlay = state == GameState::Playing;
    const bool obeys = inPlay || state == GameState::LevelIntro || state == GameState::LevelComplete;
    return ShipPermissions{obeys, inPlay, inPlay};
}
