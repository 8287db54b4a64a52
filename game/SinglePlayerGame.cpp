#include "game/SinglePlayerGame.h"

#include <GL/gl.h>
#include <string>

#include "core/Globals.h"
#include "core/SoundEvents.h"
#include "game/HighScoreScreen.h"
#include "game/Hud.h"

using platform::Key;

namespace {

constexpr uint32_t keyIntervalMs = 300;
constexpr int maxNameLength = static_cast<int>(HighScoreEntry::maxNameLength);

} // namespace

SinglePlayerGame::SinglePlayerGame(uint32_t startTime)
    : session(startTime),
      view(startTime),
      restartKey(Key::R, keyIntervalMs, startTime),
      pauseKey(Key::P, keyIntervalMs, startTime),
      clock(startTime)
{
}

// A loop still sounding would outlast the game.
SinglePlayerGame::~SinglePlayerGame() { sounds::stopLoops(); }

std::unique_ptr<Mode> SinglePlayerGame::frame(const Frame& frame)
{
    backgroundImagesVisible = true;
    advanceFrame(frame);
    return std::move(tableScreen);
}

void SinglePlayerGame::advanceFrame(const Frame& frame)
{
    const float dt = frame.dt;
    clock = frame.now;
    for (const KeyPress& press : frame.controls.presses())
        onKeyPress(press.key, press.character);
    handleKeys(frame);
    session.message.update(dt);
    if (!paused)
        session.update(frame);
    // The loops follow the state each frame, so no key or state change can leave one on.
    const Ship& ship = session.ship;
    sounds::loop(platform::Sound::Thrust, ship.thrusting && ship.alive && !paused);
    sounds::loop(platform::Sound::UfoHum, session.ufo.alive && !paused);
}

void SinglePlayerGame::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    view.countFrame(clock);
    Session& s = session;
    gameFont->printLeft(6, 6, hud::statusText(s.level, s.score, view.showFps, view.fps), 1);
    s.asteroids.draw();
    hud::drawAccuracyIcons(s.accuracyRounds);
    hud::drawLifeIcons(s.ship.lives);
    s.special.draw();
    s.ufo.draw();
    s.ship.draw();
    if (!s.message.isExpired())
        s.message.draw();
}

void SinglePlayerGame::handleKeys(const Frame& frame)
{
    const bool enterDown = frame.controls.isDown(Key::Enter);
    if (session.state == Session::EnterName) {
        if (enterDown)
            finishNameEntry();
        return;
    }
    view.handleKeys(frame);
    if (restartKey.fire(frame))
        session.restart();
    if (pauseKey.fire(frame))
        togglePause();
    if (session.state == Session::GameOver && enterDown)
        running = false;
}

void SinglePlayerGame::togglePause()
{
    if (paused) {
        paused = false;
        session.message.persistent = false;
    } else {
        paused = true;
        session.showPersistent("Paused");
    }
}

// Writing the table goes through a temporary file renamed over the old one, so
// a folder that cannot be written keeps the previous table; the table screen
// that follows says why the result was not saved, and the game goes on.
void SinglePlayerGame::finishNameEntry()
{
    HighScoreEntry entry;
    entry.score = session.score;
    entry.accuracyRounds = session.accuracyRounds;
    entry.level = session.level;
    entry.setName(name);
    insertHighScore(entry);
    tableScreen = std::make_unique<HighScoreScreen>(clock);
    running = false;
}

// Only printable characters are stored: the Enter that confirms the name also
// arrives here (as 13) and must not end up in the table. Once the name is full
// every key, Backspace included, is ignored.
void SinglePlayerGame::onKeyPress(Key key, int character)
{
    if (session.state != Session::EnterName || character == -1 || nameLength >= maxNameLength)
        return;
    if (key == Key::Backspace || character == 8) {
        if (nameLength > 0)
            --nameLength;
    } else if (character >= 32 && character <= 126) {
        name[nameLength++] = static_cast<char>(character);
    } else {
        return;
    }
    name[nameLength] = '\0';
    session.showPersistent((std::string(Session::namePrompt) + "\n" + name).c_str());
}

