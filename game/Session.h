#pragma once

#include <cstdint>

#include "core/Frame.h"
#include "core/ScreenMessage.h"
#include "core/ShipCommand.h"
#include "game/GameStates.h"
#include "world/AsteroidCollection.h"
#include "world/PowerUp.h"
#include "world/Ship.h"
#include "world/UFO.h"

// The rules and the world of one single-player game, from the announcement of
// level 1 to game over: the ship, the asteroid field, the power-up and the
// UFO, every collision between them, score, level and accuracy rounds, the
// power-ups, deaths and respawns, and the message that announces each. It
// knows nothing of keys, of pausing or of drawing: its owner hands it frames
// and the ship's commands, and shows what it holds. Fields are public because the
// owner, the HUD and the tests read and set them.
class Session {
public:
    static constexpr const char* namePrompt = "New High Score!\nPlease type your name and press Enter";
    // A level cleared with more than this share of the ship's shots on target
    // counts an accuracy round.
    static constexpr float accuracyThreshold = 0.75f;

    explicit Session(uint32_t startTime);

    // One frame of the current state: the ship steered by the command,
    // everything moved by the frame's step, the collisions decided.
    void update(const Frame& frame, const ShipCommand& command);
    // Collisions, scoring, power-ups, death and level completion of one frame.
    void updateWorld();
    // Announces and populates the current level.
    void newLevel();
    // A new game in the same session (R).
    void restart();
    // The effect and the message of a power-up kind the ship has just taken.
    void applyPowerUp(PowerUpKind kind);
    void showMessage(const char* text, float seconds);
    void showPersistent(const char* text);
    // A digest of the world's state: score, level, lives, the ship, every
    // asteroid, the UFO and the power-up. Two runs that agree on it agree on
    // everything a player could see of the world.
    uint64_t stateHash();

    GameState state = GameState::LevelIntro;
    ScreenMessage message;
    Ship ship;
    AsteroidCollection asteroids;
    Special special;
    UFO ufo;
    int32_t level = 1;
    int32_t score = 0;
    int32_t accuracyRounds = 0;
    int32_t multiplierHits = 0; // asteroid hits scored under the active multiplier
    bool multiplierActive = false;
    float introTime = 3.0f; // count-downs, in seconds
    float completeTime = 5.0f;
    float respawnTime = 4.0f;
    float ufoTimer = 10.0f;

private:
    // The per-state update of one frame.
    void updateState(float dt);
    void updateIntro(float dt);
    void updatePlaying(float dt);
    void updateLevelComplete(float dt);
    void updateRespawning(float dt);
    // While the ship is destroyed only its effects play out.
    void updateShipRemains(float dt);
    void runUfoTimer(float dt);

    // The steps of updateWorld.
    void ramAsteroids();
    void shootAsteroids();
    void shootUfo();
    void takeUfoFire();
    void ramUfo();
    void destroyShip();
    void completeLevel();

    void scoreAsteroidHit(int sizeClass);
    void beginNameEntry();
};
