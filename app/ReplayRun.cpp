#include "app/ReplayRun.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/ModeStack.h"
#include "app/ReplayInput.h"
#include "app/StandaloneGame.h"
#include "core/SoundEvents.h"
#include "game/SinglePlayerGame.h"

namespace {

// Inserting shifts the entries below down, so the first place where the
// tables differ is where the new entry went.
std::optional<HighScoreEntry> entryMade(const HighScoreTable& before, const HighScoreTable& after)
{
    const HighScoreBytes beforeBytes = encodeHighScores(before);
    const HighScoreBytes afterBytes = encodeHighScores(after);
    for (size_t i = 0; i < highScoreCount; ++i) {
        const size_t offset = i * highScoreRecordSize;
        if (!std::equal(beforeBytes.begin() + offset, beforeBytes.begin() + offset + highScoreRecordSize,
                        afterBytes.begin() + offset))
            return after[i];
    }
    return std::nullopt;
}

} // namespace

ReplayHighScores::ReplayHighScores(const Replay& replay)
    : start_(replay.table.value_or(HighScoreTable{})),
      previous_(highScores),
      previousStatus_(highScoreStatus())
{
    holdHighScoresInMemory(start_);
}

ReplayHighScores::~ReplayHighScores()
{
    highScores = previous_;
    highScoreStatus() = previousStatus_;
}

ReplayOutcome runReplayHeadless(const Replay& replay)
{
    const ReplayHighScores table(replay);
    std::srand(replay.seed);
    SinglePlayerGame game(replay.startTime);
    ModeStack modes;
    modes.push(std::make_unique<StandaloneGame>(game), Controls::KeySet{});
    ReplayInput input(replay, ReplayInput::ViewerEscape::Ignored);

    ReplayOutcome outcome;
    Frame frame;
    while (!modes.empty() && input.next(frame)) {
        modes.step(frame);
        sounds::takeShots(); // nobody hears them, but they must not pile up
        if (++outcome.frames % ReplayOutcome::hashInterval == 0)
            outcome.stateHashes.emplace_back(outcome.frames, game.session.stateHash());
    }
    if (outcome.stateHashes.empty() || outcome.stateHashes.back().first != outcome.frames)
        outcome.stateHashes.emplace_back(outcome.frames, game.session.stateHash());
    modes.clear();

    outcome.score = game.session.score;
    outcome.level = game.session.level;
    outcome.lives = game.session.ship.lives;
    outcome.accuracyRounds = game.session.accuracyRounds;
    outcome.tableEntry = entryMade(table.start(), highScores);
    return outcome;
}
