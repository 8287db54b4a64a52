#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Mode.h"
#include "core/TextCursor.h"
#include "core/TimedKey.h"
#include "game/GameStates.h"
#include "game/HighScoreTable.h"
#include "game/Session.h"
#include "game/ViewToggles.h"
#include "platform/Font.h"
#include "platform/Sound.h"

// One complete single-player game, from the announcement of level 1 to game
// over: a mode that the main menu starts. Its Session holds the world and
// the rules; the game adds what the player does to it: pause (also when the
// window loses the focus), restart, the view keys, the name typed for the high-score table, and the picture with
// its HUD. It reads nothing but the frames it is given, so a game is a
// function of its seed and its frames.
class SinglePlayerGame : public Mode {
public:
    explicit SinglePlayerGame(uint32_t startTime);
    ~SinglePlayerGame() override;
    SinglePlayerGame(const SinglePlayerGame&) = delete;
    SinglePlayerGame& operator=(const SinglePlayerGame&) = delete;

    // One frame of play (advanceFrame). The game ends on Enter after game
    // over, or once a high score has been entered: then the table is shown.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    bool isRunning() const override { return running; }
    bool wantsText() const override { return session.state == GameState::EnterName; }
    bool readsGameActions() const override { return true; }
    // The game screen: playfield, HUD and the centred message.
    void draw(const view::Look& look) override;

    // Everything one frame does: name entry, keys, the pause on a frame
    // without the focus, message, the session.
    void advanceFrame(const Frame& frame);
    void handleKeys(const Frame& frame);
    // Name entry, one key press at a time.
    void onKeyPress(platform::Key key, int character);
    // What the message shows while a name is typed: the prompt, how long the
    // name may be, and the name so far.
    std::string nameEntryText() const;
    // The pause notice, over the message it covers when that one must stay.
    static std::string pauseText(const std::string& coveredMessage);
    // The piece of music a level is played to.
    static constexpr int lastCalmLevel = 3;
    static platform::Music musicFor(int level);

    Session session;
    ViewToggles view; // the backdrop with its large images
    TimedKey restartKey;
    TimedKey pauseKey;
    // O while paused opens what this gives (the options screen, which lies
    // in a layer above the game); a game without it has no options.
    TimedKey optionsKey;
    std::function<std::unique_ptr<Mode>(uint32_t now)> openOptions;
    bool running = true;
    bool paused = false;
    uint32_t clock; // of the latest frame
    int32_t nameLength = 0;
    char name[HighScoreEntry::nameFieldSize] = {};
    TextCursor nameCursor;

private:
    void togglePause();
    void pauseForFocusLoss();
    void resumeFromPause();
    void restart();
    void finishNameEntry();
    void drawNameCursor(const platform::Font& font) const;

    std::string messageUnderPause; // a message that must come back after the pause

    std::unique_ptr<Mode> tableScreen;   // to show once the name is entered
    std::unique_ptr<Mode> optionsScreen; // to show over the paused game
};
