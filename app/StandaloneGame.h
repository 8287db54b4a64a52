#pragma once

#include <memory>

#include "core/Mode.h"

class SinglePlayerGame;

// A single-player game that is the whole run, as recording and replaying
// have it: it ends when the game does, and the high-score table that the game
// opens after a name entry is not shown (the entry is in the file already).
// The game is borrowed, so that whoever runs it can still read its score and
// state once the mode stack has let go of this mode.
class StandaloneGame : public Mode {
public:
    explicit StandaloneGame(SinglePlayerGame& game) : game_(game) {}

    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;
    bool isRunning() const override;
    bool wantsText() const override;
    bool readsGameActions() const override { return true; }

private:
    SinglePlayerGame& game_;
};

class LocalDuel;

// A duel inside one process that is the whole run, as the command line,
// recording and replaying have it; borrowed for the same reason.
class StandaloneDuel : public Mode {
public:
    explicit StandaloneDuel(LocalDuel& duel) : duel_(duel) {}

    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;
    bool isRunning() const override;
    bool readsGameActions() const override { return true; }

private:
    LocalDuel& duel_;
};

// Any mode that is the whole run, borrowed for the same reason: a side of a
// network duel, whose screen is read once the stack has let go of it.
class BorrowedMode : public Mode {
public:
    explicit BorrowedMode(Mode& mode) : mode_(mode) {}

    std::unique_ptr<Mode> frame(const Frame& frame) override { return mode_.frame(frame); }
    void draw(const view::Look& look) override { mode_.draw(look); }
    bool isRunning() const override { return mode_.isRunning(); }
    bool wantsText() const override { return mode_.wantsText(); }
    bool readsGameActions() const override { return mode_.readsGameActions(); }

private:
    Mode& mode_;
};
