#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "app/LiveInput.h"
#include "core/GameRandom.h"
#include "game/SinglePlayerGame.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;

namespace {

constexpr unsigned seed = 1;
constexpr uint32_t startClock = 500000;
constexpr uint32_t frameMs = 25;

enum Held : uint8_t { Left = 1, Right = 2, Up = 4, Space = 8, Enter = 16, Escape = 32 };

// One frame of recorded input: the keys held and the character typed, if any.
struct RecordedFrame {
    uint8_t held = 0;
    char typed = 0;
};

// The recording, as it was played: sweep left and right while thrusting in
// bursts and tapping Space, which clears level 1; then keep thrusting without
// firing and ram asteroids until the last ship is gone; type "ACE" and confirm
// with Enter, holding Escape so that the high-score screen closes at once.
std::vector<RecordedFrame> recording()
{
    constexpr int shootingFrames = 2600, endFrames = 5400;
    std::vector<RecordedFrame> frames(endFrames);
    for (int f = 0; f < endFrames; ++f) {
        RecordedFrame& frame = frames[size_t(f)];
        frame.held = (f / 45) % 2 == 0 ? Left : Right;
        if (f < shootingFrames) {
            frame.held |= f % 100 < 30 ? Up : 0;
            frame.held |= f % 10 == 0 ? Space : 0;
        } else {
            frame.held |= Up;
        }
    }
    for (char c : {'A', 'C', 'E'})
        frames.push_back({0, c});
    frames.push_back({Enter | Escape, 13});
    return frames;
}

struct Outcome {
    int32_t score = 0, level = 0, accuracyRounds = 0;
    int deaths = 0, levelsCleared = 0, framesPlayed = 0;
    bool running = true;
    HighScoreBytes table{};
};

void holdKeys(uint8_t held)
{
    const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Space, Key::Enter, Key::Escape};
    for (int bit = 0; bit < 6; ++bit)
        Keyboard::setDown(keys[bit], (held >> bit) & 1);
}

Key keyOf(char typed) { return typed == 13 ? Key::Enter : static_cast<Key>(static_cast<int>(Key::A) + (typed - 'A')); }

// Plays the recording from a fixed seed and clock, frame by frame in the order
// of the real loop: event pump (keys), then the frame's work. Nothing is
// drawn: the world does not depend on drawing.
Outcome play(const std::vector<RecordedFrame>& script)
{
    std::filesystem::remove(highScoreFileName);
    highScores = HighScoreTable{};
    Keyboard::releaseAll();
    gameRandom::seed(seed);
    Clock::set(startClock);
    Outcome outcome;
    {
        SinglePlayerGame game(Clock::now());
        LiveInput frames;
        GameState previousState = game.session.state;
        for (const RecordedFrame& frame : script) {
            if (!game.running)
                break;
            holdKeys(frame.held);
            if (frame.typed != 0)
                Keyboard::press(keyOf(frame.typed), frame.typed);
            Clock::advance(frameMs);
            game.advanceFrame(frames.read());
            ++outcome.framesPlayed;
            auto entered = [&](GameState state) { return game.session.state == state && previousState != state; };
            outcome.deaths += entered(GameState::Respawning);
            outcome.levelsCleared += entered(GameState::LevelComplete);
            previousState = game.session.state;
        }
        outcome.score = game.session.score;
        outcome.level = game.session.level;
        outcome.accuracyRounds = game.session.accuracyRounds;
        outcome.running = game.running;
    }
    Keyboard::releaseAll();
    outcome.table = encodeHighScores(highScores);
    return outcome;
}

class ScriptedGameTest : public HighScoreFolderTest {};

} // namespace

TEST_F(ScriptedGameTest, ARecordedGameEndsTheSameWayEveryTime)
{
    const std::vector<RecordedFrame> script = recording();
    const Outcome first = play(script);
    const Outcome second = play(script);

    EXPECT_EQ(second.score, first.score);
    EXPECT_EQ(second.level, first.level);
    EXPECT_EQ(second.accuracyRounds, first.accuracyRounds);
    EXPECT_EQ(second.deaths, first.deaths);
    EXPECT_EQ(second.framesPlayed, first.framesPlayed);
    EXPECT_EQ(second.table, first.table);

    // What the recording was made to go through; if the world changes, record anew.
    EXPECT_GE(first.levelsCleared, 1);
    EXPECT_GE(first.level, 2);
    EXPECT_GE(first.deaths, 1) << "a lost ship before the last one";
    EXPECT_FALSE(first.running) << "the game ended with the name entry";
    EXPECT_EQ(first.framesPlayed, int(script.size()));
    EXPECT_STREQ(highScores[0].name, "ACE") << "Enter adds nothing to the name";
    EXPECT_EQ(highScores[0].score, first.score);
    EXPECT_EQ(highScores[0].level, first.level);
    EXPECT_EQ(highScores[1].score, 0);
}
