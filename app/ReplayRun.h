#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Replay.h"
#include "game/HighScoreTable.h"

class LocalDuel;

// How a replayed game or duel came out: what the player saw at the end, and
// digests of the world along the way, so that two runs that drift apart are
// caught where they part and not only at the end.
struct ReplayOutcome {
    // A digest is taken after every this many frames, and after the last.
    static constexpr size_t hashInterval = 250;

    Replay::Kind kind = Replay::Kind::SinglePlayer;
    size_t frames = 0; // handed to the game's mode stack

    // A duel: the first match won, as the frags stood in the frame it was won
    // and the game time up to that frame (the frames' steps, as the duel took
    // them); when no match was won, the frags and the time at the end. Of one
    // side of a network duel, as its scoreboard had them.
    int32_t hostFrags = 0;
    int32_t joinerFrags = 0;
    double seconds = 0.0;
    bool won = false;

    // A single-player game.
    int32_t score = 0;
    int32_t level = 0;
    int32_t lives = 0;
    int32_t accuracyRounds = 0;
    // The entry the game put into the high-score table, if it made one.
    std::optional<HighScoreEntry> tableEntry;
    // (frames so far, Session::stateHash(), LocalDuel::stateHash() or the
    // side's DuelGame::stateHash() after them)
    std::vector<std::pair<size_t, uint64_t>> stateHashes;

    // The one line a headless replay prints: "result A B SECONDS" for a duel,
    // as a headless computer duel prints it, "score N level L" for a game.
    std::string line() const;
};

// While it lives, the game plays against the high-score table the replay was
// recorded with (an empty one when the file carries none), held in memory:
// how a replay plays out never depends on the player's table, and the
// player's file is neither read nor written. The table and its status as they
// were come back when it ends.
class ReplayHighScores {
public:
    explicit ReplayHighScores(const Replay& replay);
    ~ReplayHighScores();
    ReplayHighScores(const ReplayHighScores&) = delete;
    ReplayHighScores& operator=(const ReplayHighScores&) = delete;

    // The table the replay started with.
    const HighScoreTable& start() const { return start_; }

private:
    HighScoreTable start_;
    HighScoreTable previous_;
    HighScoreFileStatus previousStatus_;
};

// The duel a recording's setup describes, started at `startTime`; the game's
// generator is the caller's to seed. The same for a duel about to be recorded
// and one being replayed, so that the two cannot differ.
std::unique_ptr<LocalDuel> makeLocalDuel(const ReplayDuel& duel, uint32_t startTime);

// Plays a recording without a window or a viewer: seeds the game's generator
// with the replay's seed, starts what it recorded (a SinglePlayerGame, a
// LocalDuel or one side of a network duel, over a ReplayLink) at its start time
// and steps a mode stack with its frames, exactly as the runner does but
// without drawing, until the game ends or the frames run out; a game against
// the replay's own table (ReplayHighScores). A side of a network duel opens no
// socket and writes nothing on the console.
ReplayOutcome runReplayHeadless(const Replay& replay);
