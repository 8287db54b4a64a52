#include "game/SinglePlayerGame.h"

#include <algorithm>
#include <string>

#include "core/Bindings.h"
#include "core/SoundEvents.h"
#include "core/Text.h"
#include "game/HighScoreScreen.h"
#include "game/Hud.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "view/Look.h"
#include "view/WorldViews.h"

using platform::Key;

namespace {

constexpr uint32_t keyIntervalMs = 300;
constexpr int maxNameLength = static_cast<int>(HighScoreEntry::maxNameLength);

} // namespace

SinglePlayerGame::SinglePlayerGame(uint32_t startTime)
    : session(startTime),
      view(startTime, true),
      restartKey(Key::R, keyIntervalMs, startTime),
      pauseKey(Key::P, keyIntervalMs, startTime),
      optionsKey(Key::O, keyIntervalMs, startTime),
      clock(startTime)
{
}

// A loop still sounding would outlast the game.
SinglePlayerGame::~SinglePlayerGame() { sounds::stopLoops(); }

std::unique_ptr<Mode> SinglePlayerGame::frame(const Frame& frame)
{
    advanceFrame(frame);
    if (optionsScreen)
        return std::move(optionsScreen);
    return std::move(tableScreen);
}

void SinglePlayerGame::advanceFrame(const Frame& frame)
{
    const float dt = frame.dt;
    clock = frame.now;
    for (const KeyPress& press : frame.controls.presses())
        onKeyPress(press.key, press.character);
    handleKeys(frame);
    if (!frame.focused)
        pauseForFocusLoss();
    session.message.update(dt);
    if (!paused)
        session.update(frame, commandFrom(frame.controls));
    if (session.state == GameState::EnterName) {
        session.showPersistent(nameEntryText().c_str());
        nameCursor.advance(dt);
    }
    // The loops follow the state each frame, so no key or state change can leave one on.
    const Ship& ship = session.ship;
    sounds::loop(platform::Sound::Thrust, ship.thrusting && ship.alive && !paused);
    sounds::loop(platform::Sound::UfoHum, session.ufo.alive && !paused);
    sounds::playMusic(musicFor(session.level));
}

// The first levels have a calmer piece; from the fourth on, the asteroids
// come thick and fast, and so does the music.
platform::Music SinglePlayerGame::musicFor(int level)
{
    return level <= lastCalmLevel ? platform::Music::EarlyLevels : platform::Music::LaterLevels;
}

void SinglePlayerGame::draw(const view::Look& look)
{
    render::clear();
    view.countFrame(clock);
    Session& s = session;
    const platform::Font& font = look.font;
    const view::WorldPictures& pictures = look.pictures;
    const view::ViewFlags& flags = view.flags;
    view::drawAsteroids(s.asteroids, pictures, flags);
    hud::drawAccuracyIcons(s.accuracyRounds, pictures);
    hud::drawLifeIcons(s.ship.lives, pictures);
    view::drawPowerUp(s.special, pictures, flags);
    view::drawUfo(s.ufo, pictures, flags);
    s.ship.holdShieldGlow();
    view::drawShip(s.ship, pictures, flags);
    hud::drawGauges(s.ship.shields, s.ship.ammo, pictures, font);
    // The status lines and the message go over everything that flies.
    render::printLeft(font, 6, 6, hud::statusText(s.level, s.score, view.showFps, view.fps), 1);
    render::drawMessage(s.message, font);
    if (s.state == GameState::EnterName)
        drawNameCursor(font);
    if (paused && openOptions)
        render::printCenter(font, 512, 430, "O options");
}

// After the last line of the message, which is the name typed so far.
void SinglePlayerGame::drawNameCursor(const platform::Font& font) const
{
    const ScreenMessage& message = session.message;
    const std::string& text = message.text();
    const auto lineBreaks = std::count(text.begin(), text.end(), '\n');
    const int nameTop = message.y + int(lineBreaks) * (font.lineHeight() + 1);
    const int nameWidth = font.textWidth(name);
    render::drawCursor(nameCursor, font, message.x + nameWidth - nameWidth / 2 + 2, nameTop);
}

void SinglePlayerGame::handleKeys(const Frame& frame)
{
    const bool enterDown = frame.controls.isDown(Key::Enter);
    if (session.state == GameState::EnterName) {
        if (enterDown)
            finishNameEntry();
        return;
    }
    view.handleKeys(frame);
    if (restartKey.fire(frame))
        restart();
    if (pauseKey.fire(frame))
        togglePause();
    if (optionsKey.fire(frame) && paused && openOptions)
        optionsScreen = openOptions(frame.now);
    if (session.state == GameState::GameOver && enterDown)
        running = false;
}

// A new game behind a pause would stand frozen with nothing to say so once its
// announcement has gone: R starts it running.
void SinglePlayerGame::restart()
{
    paused = false;
    messageUnderPause.clear();
    session.restart();
}

void SinglePlayerGame::togglePause()
{
    if (paused) {
        resumeFromPause();
        return;
    }
    paused = true;
    // A message that stays (the game-over instructions) is still wanted while
    // paused and after; a passing one simply ends.
    messageUnderPause = session.message.persistent ? session.message.text() : "";
    session.showPersistent(pauseText(messageUnderPause).c_str());
}

// A player called away from the window comes back to the game as it was,
// and to the pause notice, which stays until they unpause. A name being typed
// is left alone: nothing can be lost there, and P is a letter of the name.
void SinglePlayerGame::pauseForFocusLoss()
{
    if (!paused && session.state != GameState::EnterName)
        togglePause();
}

void SinglePlayerGame::resumeFromPause()
{
    paused = false;
    if (messageUnderPause.empty())
        session.message.persistent = false;
    else
        session.showPersistent(messageUnderPause.c_str());
    messageUnderPause.clear();
}

std::string SinglePlayerGame::pauseText(const std::string& coveredMessage)
{
    if (coveredMessage.empty())
        return "Paused";
    return "Paused\n\n" + coveredMessage;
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
    tableScreen = std::make_unique<HighScoreScreen>(clock, &entry);
    running = false;
}

// Only printable characters are stored: the Enter that confirms the name also
// arrives here (as 13) and must not end up in the table. A full name takes no
// more characters, and says so, but Backspace still mends it.
void SinglePlayerGame::onKeyPress(Key key, int character)
{
    if (session.state != GameState::EnterName || character == -1)
        return;
    if (key == Key::Backspace || character == 8) {
        if (nameLength > 0)
            --nameLength;
    } else if (character < 32 || character > 126) {
        return;
    } else if (nameLength >= maxNameLength) {
        nameCursor.refuse();
        return;
    } else {
        name[nameLength++] = static_cast<char>(character);
    }
    name[nameLength] = '\0';
    nameCursor.show();
}

std::string SinglePlayerGame::nameEntryText() const
{
    const std::string limit = formatNumber("up to ", maxNameLength) + " characters";
    const std::string limitLine = nameCursor.showsRefusal() ? "(the name is full, " + limit + ")" : "(" + limit + ")";
    return std::string(Session::namePrompt) + "\n" + limitLine + "\n" + name;
}
