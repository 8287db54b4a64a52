#pragma once

// The states a game screen goes through, shared by the single-player game and
// the duel (which adds Waiting). The ship reads the same int through its
// gameState, so the values are fixed.
struct GameStates {
    enum State : int {
        LevelIntro = 0,
        Playing = 1,
        LevelComplete = 2,
        Respawning = 3,
        GameOver = 5,
        EnterName = 6,
    };
};
