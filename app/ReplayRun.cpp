/*
 * Plays a recording back without drawing and reduces it to a ReplayOutcome: the final figures plus
 * digests of the state along the way. runReplayHeadless picks the path by the replay's kind. Both
 * kinds of duel end in playDuelOut, which learns about the duel through the callbacks of
 * DuelProgress, while a single-player game has a loop of its own. In each path the game lives
 * outside the mode stack, so it can still be read once the stack is cleared. The generator must be
 * seeded before the game is made, or its draws would not match the recording.
 */
#include "app/ReplayRun.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "app/ModeStack.h"
#include "app/ReplayInput.h"
#include "app/ReplayLink.h"
#include "app/StandaloneGame.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "duel/ComputerDuel.h"
#include "duel/DuelEntry.h"
#include "duel/DuelGame.h"
#include "duel/LocalDuel.h"
#include "game/SinglePlayerGame.h"

namespace {

// Inserting shifts the entries below down, so the first place where the
// tables differ is where the new entry went.
std::optional<HighScoreEntry> entryMade(const HighScoreTable& before, const HighScoreTable& after)
{
    // The tables are compared as encoded records, so a difference in any stored byte counts. Say
    // A, B, C became A, X, B: record 0 matches, record 1 differs, and X is returned.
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

LocalDuel::Flier flierOf(const ReplayFlier& flier)
{
    switch (flier.who) {
    case ReplayFlier::Who::Computer:
        return LocalDuel::computer(flier.skill, flier.name);
    case ReplayFlier::Who::SecondKeys:
        return LocalDuel::secondPlayer(flier.name);
    case ReplayFlier::Who::Keys:
        // Leaves the switch for the return below it, which also serves a value that none of the
        // cases names.
        break;
    }
    return LocalDuel::player(flier.name);
}

// A digest after every hashInterval frames and after the last.
void noteHash(ReplayOutcome& outcome, uint64_t hash, bool last)
{
    // With an interval of 250 and 600 frames the digests stand at 250, 500 and 600. After 500
    // frames the closing call finds 500 already noted and adds nothing. With no frames at all it
    // notes the starting state under 0.
    const bool due = outcome.frames % ReplayOutcome::hashInterval == 0;
    const bool taken = !outcome.stateHashes.empty() && outcome.stateHashes.back().first == outcome.frames;
    if ((due || last) && !taken)
        outcome.stateHashes.emplace_back(outcome.frames, hash);
}

// What a duel shows while it is played: each side's frags, whether the match
// is won, and the digest of its state.
struct DuelProgress {
    // The callbacks refer to the duel and hold no copies, so each call tells its state at that
    // moment; the duel must outlive them.
    std::function<int32_t()> hostFrags;
    std::function<int32_t()> joinerFrags;
    std::function<bool()> won;
    std::function<uint64_t()> stateHash;
};

// Steps the duel at the bottom of `modes` with the replay's frames to their
// end; the result is that of the first match won.
ReplayOutcome playDuelOut(ModeStack& modes, ReplayInput& input, Replay::Kind kind, const DuelProgress& progress)
{
    ReplayOutcome outcome;
    outcome.kind = kind;
    uint64_t playedMs = 0;
    Frame frame;
    while (!modes.empty() && input.next(frame)) {
        modes.step(frame);
        sounds::takeShots(); // nobody hears them, but they must not pile up
        ++outcome.frames;
        playedMs += frame.stepMs;
        // The frags are read before the win, so the winning frame's own figures are kept. After
        // that frame they and the time are frozen, while frames and digests go on.
        if (!outcome.won) {
            outcome.hostFrags = progress.hostFrags();
            outcome.joinerFrags = progress.joinerFrags();
            outcome.seconds = static_cast<double>(playedMs) / 1000.0;
            outcome.won = progress.won();
        }
        noteHash(outcome, progress.stateHash(), false);
    }
    noteHash(outcome, progress.stateHash(), true);
    modes.clear();
    return outcome;
}

ReplayOutcome runDuelHeadless(const Replay& replay)
{
    gameRandom::seed(replay.seed);
    // Declared before the stack and so destroyed after it: the stack's mode is built on a
    // reference to this duel.
    const std::unique_ptr<LocalDuel> duel = makeLocalDuel(replay.duel, replay.startTime);
    ModeStack modes;
    modes.push(std::make_unique<StandaloneDuel>(*duel), Controls::KeySet{});
    ReplayInput input(replay, ReplayInput::ViewerEscape::Ignored);
    return playDuelOut(modes, input, Replay::Kind::LocalDuel,
                       {[&] { return duel->shown().ownFrags; }, [&] { return duel->shown().opponentFrags; },
                        [&] { return duel->over(); }, [&] { return duel->stateHash(); }});
}

// One side of a network duel, alone: its scoreboard gives the line, the host's
// frags first whichever side it is.
ReplayOutcome runNetworkSideHeadless(const Replay& replay)
{
    // The input comes first because the side's link keeps a reference to it and asks it how many
    // frames were read. Seeding is left to startReplayedSide.
    ReplayInput input(replay, ReplayInput::ViewerEscape::Ignored);
    const std::unique_ptr<Mode> side = startReplayedSide(replay, input, false);
    DuelGame& game = *duelGameOf(side.get());
    // A joining side with 3 frags of its own against 5 gives hostFrags 5 and joinerFrags 3.
    const bool host = replay.kind == Replay::Kind::NetworkHost;
    ModeStack modes;
    modes.push(std::make_unique<BorrowedMode>(*side), Controls::KeySet{});
    return playDuelOut(modes, input, replay.kind,
                       {[&] { return host ? game.ownFrags : game.opponentFrags; },
                        [&] { return host ? game.opponentFrags : game.ownFrags; },
                        [&] { return game.state == GameState::GameOver; }, [&] { return game.stateHash(); }});
}

} // namespace

// The player's table and status are copied in the initialisers, before the body replaces them; the
// other way round the destructor would put back the replay's table.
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

std::string ReplayOutcome::line() const
{
    if (kind == Replay::Kind::SinglePlayer)
        return "score " + std::to_string(score) + " level " + std::to_string(level);
    ComputerDuelResult result;
    result.firstFrags = hostFrags;
    result.secondFrags = joinerFrags;
    result.seconds = seconds;
    return result.line();
}

std::unique_ptr<LocalDuel> makeLocalDuel(const ReplayDuel& duel, uint32_t startTime)
{
    return std::make_unique<LocalDuel>(flierOf(duel.host), flierOf(duel.joiner), duel.fragLimit, duel.pilotSeed,
                                       startTime);
}

ReplayOutcome runReplayHeadless(const Replay& replay)
{
    if (replay.kind == Replay::Kind::LocalDuel)
        return runDuelHeadless(replay);
    if (replay.ofNetworkSide())
        return runNetworkSideHeadless(replay);
    // Must be in place before the game is made and until entryMade has read highScores, since its
    // destructor puts the player's table back.
    const ReplayHighScores table(replay);
    gameRandom::seed(replay.seed);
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
