#pragma once

#include <cstdint>
#include <memory>

#include "core/Mode.h"
#include "core/ScreenMessage.h"
#include "core/TimedKey.h"
#include "game/GameStates.h"
#include "game/HighScoreTable.h"
#include "game/ViewToggles.h"
#include "world/AsteroidCollection.h"
#include "world/PowerUp.h"
#include "world/Ship.h"
#include "world/UFO.h"

// One complete single-player game, from the announcement of level 1 to game
// over: a mode that the main menu starts. The session owns the ship, the
// asteroid field, the power-up and the UFO; it decides every collision between
// them, keeps score, level and accuracy rounds, applies the power-ups, respawns
// the ship, and hands a qualifying score to the high-score table. It reads
// nothing but the frames it is given, so a game is a function of its seed and
// its frames. Fields are public because the HUD and the tests read them.
class SinglePlayerGame : public Mode, public GameStates {
public:
    explicit SinglePlayerGame(uint32_t startTime);
    ~SinglePlayerGame() override;
    SinglePlayerGame(const SinglePlayerGame&) = delete;
    SinglePlayerGame& operator=(const SinglePlayerGame&) = delete;

    // One frame of play (advanceFrame). The game ends on Enter after game
    // over, or once a high score has been entered: then the table is shown.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    bool isRunning() const override { return running; }
    bool wantsText() const override { return state == EnterName; }
    // One frame of the game screen: playfield, HUD and the centred message.
    void draw() override;
    // Announces and populates the current level.
    void newLevel();
    void handleKeys(const Frame& frame);

    // Everything one frame does: name entry, keys, message, state update.
    void advanceFrame(const Frame& frame);
    // Collisions, scoring, power-ups, death and level completion of one frame.
    void updateWorld();
    // A new game in the same session (R).
    void restart();
    // The effect of a power-up kind (0..6) that the ship has just taken.
    void applyPowerUp(int kind);
    // Name entry, one key press at a time.
    void onKeyPress(platform::Key key, int character);
    // A digest of the world's state: score, level, lives, the ship, every
    // asteroid, the UFO and the power-up. Two runs that agree on it agree on
    // everything a player could see of the world.
    uint64_t stateHash();

    ScreenMessage message;
    ViewToggles view;
    TimedKey restartKey;
    TimedKey pauseKey;
    int state = LevelIntro;
    Ship ship;
    AsteroidCollection asteroids;
    Special special;
    UFO ufo;
    int32_t level = 1;
    int32_t score = 0;
    int32_t accuracyRounds = 0;
    int32_t multiplierHits = 0; // asteroid hits scored under the active multiplier
    bool running = true;
    bool paused = false;
    bool multiplierActive = false;
    float introTime = 3.0f;     // count-downs, in seconds
    float completeTime = 5.0f;
    float respawnTime = 4.0f;
    float ufoTimer = 10.0f;
    uint32_t clock;             // of the latest frame
    int32_t nameLength = 0;
    char name[HighScoreEntry::nameFieldSize] = {};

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
    void showMessage(const char* text, float seconds);
    void showPersistent(const char* text);
    void togglePause();
    void beginNameEntry();
    void finishNameEntry();

    std::unique_ptr<Mode> tableScreen; // to show once the name is entered
};
