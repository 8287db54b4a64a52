#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "HighScoreTestFolder.h"
#include "app/ModeStack.h"
#include "app/Replay.h"
#include "app/ReplayInput.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "app/StandaloneGame.h"
#include "core/GameRandom.h"
#include "core/PlayerSettings.h"
#include "core/SoundEvents.h"
#include "duel/ComputerDuel.h"
#include "duel/LocalDuel.h"
#include "game/SinglePlayerGame.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/Keyboard.h"
#include "support/ReplayBytes.h"

using platform::Key;
using testing_support::getU32;
using testing_support::putU32;
using testing_support::reseal;

namespace {

// Set to rewrite the stored outcomes from what the replays give now
// (scripts/update-replay-outcomes.sh), or to record the stored games anew.
constexpr const char* updateOutcomesVariable = "KORVANE_UPDATE_REPLAY_OUTCOMES";
constexpr const char* recordGamesVariable = "KORVANE_RECORD_REPLAYS";

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] != '\0' && std::string(value) != "0";
}

std::filesystem::path storedGamesFolder() { return std::filesystem::path(KORVANE_TEST_SOURCE_DATA_DIR) / "replays"; }

Controls holding(std::initializer_list<Key> keys)
{
    Controls controls;
    for (Key key : keys)
        controls.setDown(key, true);
    return controls;
}

Controls pressing(Key key, int character, std::initializer_list<Key> held = {})
{
    Controls controls = holding(held);
    controls.addPress(key, character);
    return controls;
}

// ---------------------------------------------------------------------------
// The scripted players that made the stored games.

// The frames' lengths cycle through the frame rates a player meets, from the
// nominal 100 per second down to 25, and one frame is a stall of 3 s, longer
// than any step the game takes.
constexpr uint32_t elapsedCycle[] = {10, 16, 25, 40, 16, 10, 25};
constexpr uint32_t stallMs = 3000;
constexpr size_t maxScriptFrames = 40000;
constexpr uint32_t scriptStartTime = 500000;

// Plays a game headless, as the replay run does, while a script picks each
// frame's controls from what it sees of the game, and keeps the frames. The
// scripts react to the game, so that recording anew after the world changed
// still reaches what each one was made for.
class ScriptedSession {
public:
    ScriptedSession(uint32_t seed, size_t stallFrame) : stallFrame_(stallFrame), clock_(scriptStartTime)
    {
        loadHighScores();
        replay_.seed = seed;
        replay_.startTime = scriptStartTime;
        gameRandom::seed(seed);
        game_ = std::make_unique<SinglePlayerGame>(scriptStartTime);
        modes_.push(std::make_unique<StandaloneGame>(*game_), Controls::KeySet{});
    }

    const SinglePlayerGame& game() const { return *game_; }
    size_t frame() const { return replay_.frames.size(); }
    bool over() const { return modes_.empty() || frame() >= maxScriptFrames; }

    void play(const Controls& controls)
    {
        const uint32_t elapsed = frame() == stallFrame_ ? stallMs : elapsedCycle[frame() % std::size(elapsedCycle)];
        clock_ += elapsed;
        replay_.frames.push_back({elapsed, controls});
        modes_.step(Frame::at(clock_, elapsed, controls));
        sounds::takeShots();
    }

    // Plays `controls(frame number)` until the condition holds or the game ends.
    void playUntil(const std::function<bool(const SinglePlayerGame&)>& done,
                   const std::function<Controls(size_t)>& controls)
    {
        while (!over() && !done(game()))
            play(controls(frame()));
    }

    void playFor(size_t frames, const std::function<Controls(size_t)>& controls)
    {
        const size_t end = frame() + frames;
        playUntil([&](const SinglePlayerGame&) { return frame() >= end; }, controls);
    }

    void playToTheEnd(const Controls& controls)
    {
        playUntil([](const SinglePlayerGame&) { return false; }, [&](size_t) { return controls; });
    }

    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    std::unique_ptr<SinglePlayerGame> game_;
    ModeStack modes_;
    size_t stallFrame_;
    uint32_t clock_;
};

// Sweeps left and right, thrusting in bursts and tapping Space.
Controls sweepAndShoot(size_t frame)
{
    Controls controls = holding({(frame / 45) % 2 == 0 ? Key::Left : Key::Right});
    controls.setDown(Key::Up, frame % 100 < 30);
    controls.setDown(Key::Space, frame % 10 == 0);
    return controls;
}

// Sweeps while thrusting all the time and never fires: sooner or later the
// ship rams every asteroid in its way.
Controls sweepAndRam(size_t frame) { return holding({(frame / 45) % 2 == 0 ? Key::Left : Key::Right, Key::Up}); }

Controls idle(size_t) { return Controls{}; }

bool inState(const SinglePlayerGame& game, GameState state) { return game.session.state == state; }

// A name typed one key a frame, with a slip corrected by Backspace, and
// confirmed with Enter held until the game has ended.
void typeName(ScriptedSession& session)
{
    for (char c : std::string("ACQ"))
        session.play(pressing(static_cast<Key>(static_cast<int>(Key::A) + (c - 'A')), c));
    session.play(pressing(Key::Backspace, 8));
    session.play(pressing(Key::E, 'E'));
    session.playToTheEnd(pressing(Key::Enter, 13, {Key::Enter}));
}

// Shoots until level 1 is cleared, then rams until the last ship is gone,
// and enters a name for the table.
Replay clearLevelAndEnterName()
{
    ScriptedSession session(1, 700);
    session.playUntil([](const SinglePlayerGame& game) { return game.session.level > 1; }, sweepAndShoot);
    session.playUntil([](const SinglePlayerGame& game) { return inState(game, GameState::EnterName); }, sweepAndRam);
    typeName(session);
    return session.replay();
}

// Never fires, so the score stays too low for the table: game over, a look
// at the screen, and Enter to leave.
Replay loseAllShips()
{
    ScriptedSession session(2, 400);
    session.playUntil([](const SinglePlayerGame& game) { return inState(game, GameState::GameOver); }, sweepAndRam);
    session.playFor(60, idle);
    session.playToTheEnd(holding({Key::Enter}));
    return session.replay();
}

// Shoots a while, pauses (the stall falls into the pause), plays on, restarts
// with R, shoots again and leaves with Escape.
Replay pauseAndRestart()
{
    ScriptedSession session(3, 760);
    auto tap = [&session](Key key) { session.playFor(3, [key](size_t) { return holding({key}); }); };
    session.playFor(700, sweepAndShoot);
    tap(Key::P);
    EXPECT_TRUE(session.game().paused) << "P pauses";
    session.playFor(150, idle);
    tap(Key::P);
    EXPECT_FALSE(session.game().paused) << "P again plays on";
    session.playFor(500, sweepAndShoot);
    EXPECT_GT(session.game().session.score, 0) << "something was hit before the restart";
    tap(Key::R);
    EXPECT_EQ(session.game().session.score, 0) << "R restarts the game";
    session.playFor(800, sweepAndShoot);
    session.playToTheEnd(holding({Key::Escape}));
    return session.replay();
}

// ---------------------------------------------------------------------------
// Outcomes as "key = value" lines.

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string hex(uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

Fields fieldsOf(const ReplayOutcome& outcome)
{
    Fields fields = {
        {"frames", std::to_string(outcome.frames)},
        {"score", std::to_string(outcome.score)},
        {"level", std::to_string(outcome.level)},
        {"lives", std::to_string(outcome.lives)},
        {"accuracy_rounds", std::to_string(outcome.accuracyRounds)},
    };
    if (const std::optional<HighScoreEntry>& entry = outcome.tableEntry) {
        fields.push_back({"entry.name", entry->shownName()});
        fields.push_back({"entry.score", std::to_string(entry->score)});
        fields.push_back({"entry.level", std::to_string(entry->level)});
        fields.push_back({"entry.accuracy_rounds", std::to_string(entry->accuracyRounds)});
    } else {
        fields.push_back({"entry", "none"});
    }
    for (const auto& [frames, hash] : outcome.stateHashes)
        fields.push_back({"hash.after." + std::to_string(frames), hex(hash)});
    return fields;
}

// An outcome file: the comment that says what it holds, then a line a field.
std::string fieldsText(const std::string& comment, const Fields& fields)
{
    std::string text = comment;
    for (const auto& [key, value] : fields)
        text += key + " = " + value + "\n";
    return text;
}

std::string outcomeText(const std::string& game, const Fields& fields)
{
    return fieldsText("# How " + game +
                          ".replay comes out when replayed headless in an empty table.\n"
                          "# Written by scripts/update-replay-outcomes.sh; hashes are stateHash() after\n"
                          "# that many frames.\n",
                      fields);
}

std::map<std::string, std::string> readFields(const std::filesystem::path& path)
{
    std::map<std::string, std::string> fields;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find(" = ");
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        fields[line.substr(0, equals)] = line.substr(equals + 3);
    }
    return fields;
}

// ---------------------------------------------------------------------------
// The stored games.

struct StoredGame {
    std::string name;
    std::function<Replay()> record;
    // What the recording was made to go through; if the world changes so
    // that it no longer does, record the games anew.
    std::function<void(const ReplayOutcome&)> checkPurpose;
};

std::vector<StoredGame> storedGames()
{
    return {
        {"clear-level-enter-name", clearLevelAndEnterName,
         [](const ReplayOutcome& outcome) {
             EXPECT_GE(outcome.level, 2) << "level 1 was cleared";
             EXPECT_EQ(outcome.lives, 0) << "every ship was lost";
             ASSERT_TRUE(outcome.tableEntry.has_value()) << "the game ended in name entry";
             EXPECT_EQ(outcome.tableEntry->shownName(), "ACE") << "Backspace took back the slip";
             EXPECT_EQ(outcome.tableEntry->score, outcome.score);
             EXPECT_EQ(outcome.tableEntry->level, outcome.level);
         }},
        {"lose-all-ships", loseAllShips,
         [](const ReplayOutcome& outcome) {
             EXPECT_EQ(outcome.lives, 0) << "every ship was lost";
             EXPECT_EQ(outcome.score, 0) << "nothing was shot";
             EXPECT_FALSE(outcome.tableEntry.has_value()) << "no score, no entry";
         }},
        {"pause-and-restart", pauseAndRestart,
         [](const ReplayOutcome& outcome) {
             EXPECT_EQ(outcome.level, 1);
             EXPECT_FALSE(outcome.tableEntry.has_value()) << "left with Escape, not by game over";
         }},
    };
}

// Names the game in the test's name, where gtest would show its bytes.
void PrintTo(const StoredGame& game, std::ostream* out) { *out << game.name; }

std::filesystem::path replayPath(const StoredGame& game) { return storedGamesFolder() / (game.name + ".replay"); }
std::filesystem::path outcomePath(const StoredGame& game) { return storedGamesFolder() / (game.name + ".outcome"); }

// Replay files are written into the scratch folder of each test.
class ReplayFolderTest : public HighScoreFolderTest {};

class StoredReplay : public HighScoreFolderTest, public ::testing::WithParamInterface<StoredGame> {};

std::string gameName(const ::testing::TestParamInfo<StoredGame>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

} // namespace

TEST_P(StoredReplay, EndsExactlyAsStored)
{
    const StoredGame& game = GetParam();
    const Replay replay = Replay::read(replayPath(game).string());
    const ReplayOutcome outcome = runReplayHeadless(replay);
    game.checkPurpose(outcome);
    EXPECT_EQ(outcome.frames, replay.frames.size()) << "the game ended with the recording";

    const Fields fields = fieldsOf(outcome);
    if (isSet(updateOutcomesVariable)) {
        std::ofstream(outcomePath(game)) << outcomeText(game.name, fields);
        return;
    }
    std::map<std::string, std::string> stored = readFields(outcomePath(game));
    ASSERT_FALSE(stored.empty()) << "no stored outcome in " << outcomePath(game);
    for (const auto& [key, replayed] : fields) {
        const std::string& storedValue = stored[key];
        EXPECT_EQ(replayed, storedValue) << key;
        stored.erase(key);
    }
    for (const auto& [key, value] : stored)
        ADD_FAILURE() << "stored " << key << " = " << value << " did not come out of the replay";
}

TEST_P(StoredReplay, RunsThroughUnevenFramesAndAStall)
{
    const Replay replay = Replay::read(replayPath(GetParam()).string());
    std::map<uint32_t, int> lengths;
    for (const ReplayFrame& frame : replay.frames)
        ++lengths[frame.elapsedMs];
    for (uint32_t ms : elapsedCycle)
        EXPECT_GT(lengths[ms], 0) << ms << " ms frames";
    EXPECT_GT(lengths.rbegin()->first, Frame::maxStepMs) << "a frame longer than the longest step";
}

INSTANTIATE_TEST_SUITE_P(Games, StoredReplay, ::testing::ValuesIn(storedGames()), gameName);

// A replay plays against the table it carries, or an empty one, whatever the
// player's table holds, and leaves the player's file as it was. The stored
// name-entry game scores 12500: against the player's table of 99999s it would
// make no entry; against a carried table of 99999s it makes none.
TEST_F(ReplayFolderTest, AReplayPlaysAgainstItsOwnTableAndNeverTouchesThePlayers)
{
    HighScoreTable best{};
    for (HighScoreEntry& entry : best) {
        entry.score = 99999;
        entry.setName("BEST");
    }
    const HighScoreBytes bestBytes = encodeHighScores(best);
    const std::vector<uint8_t> playersFile(bestBytes.begin(), bestBytes.end());
    writeFile(playersFile);
    loadHighScores();
    const auto written = std::filesystem::last_write_time(highScoreFileName);
    Replay replay = Replay::read((storedGamesFolder() / "clear-level-enter-name.replay").string());
    ASSERT_FALSE(replay.table.has_value()) << "the stored games are of the first version";

    const ReplayOutcome againstNone = runReplayHeadless(replay);
    ASSERT_TRUE(againstNone.tableEntry.has_value()) << "an empty table takes the score";
    EXPECT_EQ(againstNone.tableEntry->shownName(), "ACE");
    EXPECT_EQ(againstNone.tableEntry->score, 12500);
    EXPECT_EQ(readFile(), playersFile) << "the player's table was written";
    EXPECT_EQ(std::filesystem::last_write_time(highScoreFileName), written);
    EXPECT_EQ(encodeHighScores(highScores), encodeHighScores(best)) << "the player's table in memory comes back";

    replay.version = Replay::formatVersion;
    replay.table = best;
    const ReplayOutcome againstBest = runReplayHeadless(Replay::parse(replay.encode()));
    EXPECT_FALSE(againstBest.tableEntry.has_value()) << "12500 does not make a table of 99999s";
    EXPECT_EQ(againstBest.score, 12500);
    std::filesystem::remove(highScoreFileName);
    replay.table = HighScoreTable{};
    const ReplayOutcome againstEmpty = runReplayHeadless(replay);
    ASSERT_TRUE(againstEmpty.tableEntry.has_value());
    EXPECT_EQ(againstEmpty.tableEntry->shownName(), "ACE");
    EXPECT_FALSE(std::filesystem::exists(highScoreFileName)) << "a replay made the player a table";
}

// Runs only when asked: the stored games are the inputs that the outcomes are
// kept for, and recording them anew changes what those outcomes mean.
TEST_F(ReplayFolderTest, StoredGamesAreRecordedAnewWhenAsked)
{
    if (!isSet(recordGamesVariable))
        GTEST_SKIP() << "set " << recordGamesVariable << "=1 to record the stored games anew";
    for (const StoredGame& game : storedGames()) {
        std::filesystem::remove(highScoreFileName); // each game starts with an empty table
        Replay replay = game.record();
        ASSERT_LT(replay.frames.size(), maxScriptFrames) << game.name << ": the script never reached its end";
        // Written in the first version, as they were made, so that the oldest
        // files go on being read: every scripted frame has the focus, and each
        // game begins with the empty table that version stands for.
        replay.version = 1;
        replay.write(replayPath(game).string());
    }
}

namespace {

// ---------------------------------------------------------------------------
// The reader and the writer.

// Where the documented layout puts each header field.
constexpr size_t versionOffset = 8, keyCountOffset = 12, seedOffset = 16, frameCountOffset = 24, frameLengthOffset = 28,
                 tableLengthOffset = 32, kindOffset = 36, setupLengthOffset = 40,
                 firstFrameOffset = 44; // in a single-player file without a table
constexpr size_t heldBytes = (Replay::keyCount + 7) / 8;
constexpr size_t focusBytes = 1; // after the elapsed time

// A few frames with everything a frame can hold: no keys, held keys, presses
// with and without characters, the last key of the list, a long stall, the
// window without the focus.
Replay smallReplay()
{
    Replay replay;
    replay.seed = 0xC0FFEE42u;
    replay.startTime = 0xFFFFFF00u; // the clock wraps during the replay
    replay.frames.push_back({10, Controls{}});
    replay.frames.push_back({16, holding({Key::Left, Key::Up, Key::Space})});
    Controls typed = pressing(Key::A, 'a', {Key::Period});
    typed.addPress(Key::Backspace, 8);
    typed.addPress(Key::Escape, -1);
    replay.frames.push_back({3000, typed});
    replay.frames.push_back({40, pressing(Key::Enter, 13, {Key::Enter})});
    replay.frames.push_back({10, Controls{}, false});
    return replay;
}

void expectSameFrames(const std::vector<ReplayFrame>& actual, const std::vector<ReplayFrame>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].elapsedMs, expected[i].elapsedMs) << "frame " << i;
        EXPECT_EQ(actual[i].controls.held(), expected[i].controls.held()) << "frame " << i;
        EXPECT_EQ(actual[i].focused, expected[i].focused) << "frame " << i;
        const auto& got = actual[i].controls.presses();
        const auto& want = expected[i].controls.presses();
        ASSERT_EQ(got.size(), want.size()) << "frame " << i;
        for (size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(got[p].key, want[p].key) << "frame " << i << " press " << p;
            EXPECT_EQ(got[p].character, want[p].character) << "frame " << i << " press " << p;
        }
    }
}

void expectSameReplay(const Replay& actual, const Replay& expected)
{
    EXPECT_EQ(actual.version, Replay::formatVersion);
    EXPECT_EQ(actual.seed, expected.seed);
    EXPECT_EQ(actual.startTime, expected.startTime);
    expectSameFrames(actual.frames, expected.frames);
}

} // namespace

TEST(ReplayFile, ReadsBackWhatItWrote)
{
    Replay replay = smallReplay();
    expectSameReplay(Replay::parse(replay.encode()), replay);
    EXPECT_FALSE(Replay::parse(replay.encode()).table.has_value());
    replay.frames.push_back({Replay::longestFrameMs, Controls{}}); // the longest frame a recording holds
    expectSameReplay(Replay::parse(replay.encode()), replay);
    replay.frames.back().elapsedMs = Replay::longestFrameMs + 1;
    EXPECT_THROW(replay.encode(), platform::Error) << "never a file the reader would refuse";
    replay.frames.pop_back();

    const std::vector<uint8_t> bytes = replay.encode();
    const std::string checkInput = "123456789";
    EXPECT_EQ(Replay::checksum(reinterpret_cast<const uint8_t*>(checkInput.data()), checkInput.size()), 0xCBF43926u)
        << "the CRC-32 of zip and PNG, by its check value";
    EXPECT_EQ(Replay::checksum(bytes.data(), bytes.size() - 4), getU32(bytes, bytes.size() - 4));
    EXPECT_EQ(getU32(bytes, frameCountOffset), replay.frames.size());
    EXPECT_EQ(getU32(bytes, frameLengthOffset), bytes.size() - firstFrameOffset - 4);
    // The first frame: 10 ms, the focus, no keys, no presses; the last one
    // without the focus.
    EXPECT_EQ(getU32(bytes, firstFrameOffset), 10u);
    EXPECT_EQ(bytes[firstFrameOffset + 4], 0u);
    EXPECT_EQ(getU32(bytes, firstFrameOffset + 4 + focusBytes + heldBytes), 0u);
    const size_t lastFrame = bytes.size() - 4 - (4 + focusBytes + heldBytes + 4);
    EXPECT_EQ(getU32(bytes, lastFrame), 10u);
    EXPECT_EQ(bytes[lastFrame + 4], 1u) << "the focus lost";
}

// Files from before the focus was recorded: read as they are, every frame
// with the focus, and written back byte for byte; a frame without the focus
// has no place in them.
TEST(ReplayFile, AVersionOneFileIsReadAsEverAndWrittenBackTheSame)
{
    for (const StoredGame& game : storedGames()) {
        SCOPED_TRACE(game.name);
        std::ifstream in(replayPath(game), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(getU32(bytes, versionOffset), 1u) << "the stored single-player games are version 1 files";
        const Replay replay = Replay::parse(bytes);
        EXPECT_EQ(replay.version, 1u);
        ASSERT_FALSE(replay.frames.empty());
        for (const ReplayFrame& frame : replay.frames)
            ASSERT_TRUE(frame.focused);
        EXPECT_EQ(replay.encode(), bytes);
    }
    Replay old = smallReplay();
    old.version = 1;
    EXPECT_THROW(old.encode(), platform::Error);
    old.frames.pop_back();
    const std::vector<uint8_t> bytes = old.encode();
    const size_t firstFrameOfVersionOne = tableLengthOffset; // no table length in version 1
    EXPECT_EQ(getU32(bytes, firstFrameOfVersionOne + 4 + heldBytes), 0u) << "no focus byte in version 1";
    expectSameFrames(Replay::parse(bytes).frames, old.frames);
}

// The table a game was played against travels with it, byte for byte; a file
// of the first version, which has none, still reads, without a table.
TEST(ReplayFile, KeepsTheTableItWasPlayedAgainstAndReadsFilesWithoutOne)
{
    Replay replay = smallReplay();
    HighScoreTable table{};
    for (size_t i = 0; i < highScoreCount; ++i) {
        table[i].score = int32_t(90000 - 1000 * i);
        table[i].level = int32_t(i);
        table[i].accuracyRounds = int32_t(i * 3);
        table[i].setName("P" + std::to_string(i));
    }
    replay.table = table;
    const std::vector<uint8_t> bytes = replay.encode();
    EXPECT_EQ(getU32(bytes, versionOffset), 3u);
    EXPECT_EQ(getU32(bytes, tableLengthOffset), highScoreFileSize);
    EXPECT_EQ(getU32(bytes, kindOffset), 0u) << "a single-player game";
    EXPECT_EQ(getU32(bytes, setupLengthOffset), 0u) << "which has no setup";
    const Replay back = Replay::parse(bytes);
    expectSameReplay(back, replay);
    ASSERT_TRUE(back.table.has_value());
    EXPECT_EQ(encodeHighScores(*back.table), encodeHighScores(table));

    // The first version: no table length, no table, the frames at once.
    replay.table.reset();
    replay.version = 1;
    replay.frames.pop_back(); // the one without the focus, which the first version cannot hold
    const std::vector<uint8_t> first = replay.encode();
    Replay second = replay;
    second.version = 2;
    EXPECT_EQ(first.size(), second.encode().size() - 4 - replay.frames.size())
        << "neither a table length nor a focus byte a frame";
    const Replay old = Replay::parse(first, "old.replay");
    EXPECT_EQ(old.version, 1u);
    EXPECT_FALSE(old.table.has_value());
    EXPECT_EQ(old.seed, replay.seed);
    expectSameFrames(old.frames, replay.frames);
}

TEST_F(ReplayFolderTest, ReplayFileReplacesTheOldOneWhole)
{
    Replay first = smallReplay();
    first.write("game.replay");
    Replay second = smallReplay();
    second.seed = 7;
    second.frames.resize(1);
    second.write("game.replay");
    expectSameReplay(Replay::read("game.replay"), second);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files += entry.path().filename() != highScoreFileName;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(ReplayFolderTest, ReplayFileThatCannotBeReadOrWrittenIsNamed)
{
    try {
        Replay::read("missing.replay");
        FAIL() << "a missing file was read";
    } catch (const platform::Error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.replay"), std::string::npos) << error.what();
    }
    EXPECT_THROW(smallReplay().write("no-such-folder/game.replay"), platform::Error);
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

TEST(ReplayFile, RefusesEveryDamagedOrForeignFileByName)
{
    const std::vector<uint8_t> good = smallReplay().encode();
    const size_t size = good.size();
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    auto cutTo = [](size_t length) { return [length](std::vector<uint8_t>& b) { b.resize(length); }; };
    auto setU32 = [](size_t offset, uint32_t value) {
        return [offset, value](std::vector<uint8_t>& b) { putU32(b, offset, value); };
    };
    auto sealed = [](Damage damage) {
        return [damage](std::vector<uint8_t>& b) {
            damage(b);
            reseal(b);
        };
    };
    const size_t secondFrame = firstFrameOffset + 4 + focusBytes + heldBytes + 4;
    const size_t thirdFrame = secondFrame + 4 + focusBytes + heldBytes + 4;
    const size_t thirdPressCount = thirdFrame + 4 + focusBytes + heldBytes;
    const struct Case {
        const char* what;
        Damage damage;
        const char* named; // what the message must say
    } cases[] = {
        {"empty", cutTo(0), "truncated"},
        {"cut in the tag", cutTo(5), "truncated"},
        {"cut in the header", cutTo(20), "truncated"},
        {"header alone", cutTo(firstFrameOffset), "truncated"},
        {"cut in a frame", cutTo(secondFrame + 3), "truncated"},
        {"cut before the checksum", cutTo(size - 4), "truncated"},
        {"one byte short", cutTo(size - 1), "truncated"},
        {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }, "unexpected bytes"},
        {"flipped bit in a frame", [&](std::vector<uint8_t>& b) { b[secondFrame + 5] ^= 0x08; }, "checksum"},
        {"flipped byte in the seed", [](std::vector<uint8_t>& b) { b[seedOffset + 2] ^= 0xFF; }, "checksum"},
        {"flipped bit in the checksum", [&](std::vector<uint8_t>& b) { b[size - 1] ^= 0x80; }, "checksum"},
        {"wrong tag", [](std::vector<uint8_t>& b) { b[3] = 'X'; }, "not a Korvane replay"},
        {"a high-score file", [](std::vector<uint8_t>& b) { b.assign(highScoreFileSize, 0); }, "not a Korvane replay"},
        {"other version", setU32(versionOffset, Replay::formatVersion + 1), "version 4"},
        {"version 0", setU32(versionOffset, 0), "version 0"},
        {"other key count", setU32(keyCountOffset, Replay::keyCount - 1), "keys"},
        {"a table of one entry", setU32(tableLengthOffset, highScoreRecordSize), "high-score table is 24 bytes"},
        {"sealed: a table longer than the file", sealed(setU32(tableLengthOffset, highScoreFileSize)), "truncated"},
        {"sealed: a frame of 2^32-1 ms", sealed(setU32(firstFrameOffset, 0xFFFFFFFFu)),
         "frame 0 lasts 4294967295 ms, longer than the 60000 ms"},
        {"sealed: a frame 1 ms past the longest", sealed(setU32(thirdFrame, Replay::longestFrameMs + 1)),
         "frame 2 lasts 60001 ms"},
        {"frame count far too high", setU32(frameCountOffset, 0xFFFFFFFFu), "frame count"},
        {"frame count just too high", setU32(frameCountOffset, 7), "frame count"},
        {"frame length beyond the file", setU32(frameLengthOffset, 0x7FFFFFFFu), "truncated"},
        {"frame length short of the file", setU32(frameLengthOffset, 20), "unexpected bytes"},
        {"sealed: frame count one too low", sealed(setU32(frameCountOffset, 4)), "wrong frame count"},
        {"sealed: frame count one too high", sealed(setU32(frameCountOffset, 6)), "frame count"},
        {"sealed: frame count far too high", sealed(setU32(frameCountOffset, 0xFFFFFFFFu)), "frame count"},
        {"sealed: press count too high", sealed(setU32(thirdPressCount, 1000)), "key presses"},
        {"sealed: press of a key past the list",
         sealed([&](std::vector<uint8_t>& b) { b[thirdPressCount + 4] = uint8_t(Replay::keyCount); }), "beyond the"},
        {"sealed: held key past the list",
         sealed([&](std::vector<uint8_t>& b) { b[secondFrame + 4 + focusBytes + heldBytes - 1] |= 0x80; }),
         "beyond the"},
        {"sealed: focus neither kept nor lost", sealed([&](std::vector<uint8_t>& b) { b[secondFrame + 4] = 2; }),
         "focus"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        try {
            Replay::parse(bytes, "damaged.replay");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const platform::Error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("damaged.replay: ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": one line";
        }
    }
}

// Every frame the recorder hands on is kept as it was handed, and played back
// it is the same frame again: clock, elapsed time, step, controls and focus.
TEST_F(ReplayFolderTest, RecordedFramesPlayBackAsTheyWereHanded)
{
    using platform::Clock;
    using platform::Keyboard;
    Keyboard::releaseAll();
    Clock::set(0xFFFFFFF0u); // the clock wraps while recording
    Replay replay;
    replay.startTime = Clock::now() - 7; // the game started a little before the first read
    ReplayRecorder recorder(replay);

    // The window's focus as the event pump hears of it, and whether the
    // player pauses on its loss: a frame is without the focus only when both.
    enum Focus { Kept, Lost, LostNotPausing };
    const struct Step {
        uint32_t ms;
        std::vector<Key> held;
        std::vector<KeyPress> presses;
        Focus focus = Kept;
    } steps[] = {
        {10, {}, {}},
        {16, {Key::Left, Key::Up}, {}},
        {0, {Key::Left}, {{Key::A, 'A'}, {Key::B, 'b'}}},
        {2500, {}, {{Key::Enter, 13}}},
        {25, {Key::Space}, {{Key::Backspace, 8}, {Key::Tab, -1}}},
        {3600000, {}, {}}, // the machine slept an hour
        {10, {Key::Up}, {}},
        {10, {}, {}, Lost},
        {10, {Key::Up}, {}, LostNotPausing},
        {10, {}, {}},
    };
    std::vector<Frame> handed;
    for (const Step& step : steps) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = step.focus == Kept ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
        platform::Display::keepAlive();
        Settings settings = playerSettings::current();
        settings.pauseOnFocusLoss = step.focus != LostNotPausing;
        playerSettings::choose(settings);
        Clock::advance(step.ms);
        Keyboard::releaseAll();
        for (Key key : step.held)
            Keyboard::setDown(key, true);
        for (const KeyPress& press : step.presses)
            Keyboard::press(press.key, press.character);
        handed.emplace_back();
        ASSERT_TRUE(recorder.next(handed.back()));
        EXPECT_EQ(handed.back().focused, step.focus != Lost) << "frame " << handed.size() - 1;
    }
    Keyboard::releaseAll();
    playerSettings::choose(Settings{});
    EXPECT_EQ(handed.front().elapsedMs, 17u) << "the first frame counts from the game's start";
    EXPECT_EQ(handed[5].elapsedMs, Replay::longestFrameMs) << "an hour's wait reaches the game as the longest frame";
    EXPECT_EQ(handed[6].now, handed[5].now + 10) << "and the clock runs on from there";
    EXPECT_EQ(handed[6].elapsedMs, 10u);

    replay.write("x.replay");
    const Replay stored = Replay::read("x.replay");
    ReplayInput playback(stored, ReplayInput::ViewerEscape::Ignored);
    for (const Frame& original : handed) {
        Frame again;
        ASSERT_TRUE(playback.next(again));
        EXPECT_EQ(again.now, original.now);
        EXPECT_EQ(again.elapsedMs, original.elapsedMs);
        EXPECT_EQ(again.stepMs, original.stepMs);
        EXPECT_EQ(again.dt, original.dt);
        EXPECT_EQ(playback.frameMs(again), original.elapsedMs) << "paced as it was played";
        expectSameFrames({{again.elapsedMs, again.controls, again.focused}},
                         {{original.elapsedMs, original.controls, original.focused}});
    }
    Frame past;
    EXPECT_FALSE(playback.next(past)) << "the replay ends with its frames";
}

TEST(ReplayInput, TheViewersEscapeEndsAReplayOnScreenOnly)
{
    const Replay replay = smallReplay();
    ReplayInput onScreen(replay, ReplayInput::ViewerEscape::Ends);
    ReplayInput headless(replay, ReplayInput::ViewerEscape::Ignored);
    Frame frame;
    ASSERT_TRUE(onScreen.next(frame));
    platform::Keyboard::setDown(Key::Escape, true);
    EXPECT_FALSE(onScreen.next(frame));
    EXPECT_TRUE(headless.next(frame));
    platform::Keyboard::releaseAll();
}

// ---------------------------------------------------------------------------
// Duels in a recording.

namespace {

using Skill = ComputerPilot::Skill;
using Who = ReplayFlier::Who;

Replay practiceDuelReplay()
{
    Replay replay = smallReplay();
    replay.kind = Replay::Kind::LocalDuel;
    replay.duel.fragLimit = 7;
    replay.duel.pilotSeed = 0x0123456789ABCDEFull;
    replay.duel.host = ReplayFlier{Who::Keys, Skill::Easy, "AsteroidsPlayer"};
    replay.duel.joiner = ReplayFlier{Who::Computer, Skill::Hard, "Computer (hard)"};
    return replay;
}

// Where a duel's setup begins in a file without a table, and its layout.
constexpr size_t setupOffset = firstFrameOffset;
constexpr size_t hostFlierOffset = setupOffset + 4 + 8;

} // namespace

// Files of the second version, single-player games with the focus and the
// table: read as they are, written back byte for byte, and the same game in
// the third version differs only by what was played and its empty setup.
TEST(ReplayFile, AVersionTwoFileIsReadAsEverAndWrittenBackTheSame)
{
    Replay game = smallReplay();
    game.version = 2;
    HighScoreTable table{};
    table[0].score = 1234;
    table[0].setName("OLD");
    game.table = table;
    const std::vector<uint8_t> bytes = game.encode();
    EXPECT_EQ(getU32(bytes, versionOffset), 2u);
    EXPECT_EQ(getU32(bytes, frameLengthOffset), bytes.size() - (tableLengthOffset + 4 + highScoreFileSize) - 4)
        << "the table follows its length at once";
    const Replay back = Replay::parse(bytes, "two.replay");
    EXPECT_EQ(back.version, 2u);
    EXPECT_EQ(back.kind, Replay::Kind::SinglePlayer);
    ASSERT_TRUE(back.table.has_value());
    EXPECT_EQ(encodeHighScores(*back.table), encodeHighScores(table));
    expectSameFrames(back.frames, game.frames);
    EXPECT_EQ(back.encode(), bytes);

    Replay third = game;
    third.version = 3;
    EXPECT_EQ(third.encode().size(), bytes.size() + 8);

    Replay duel = practiceDuelReplay();
    for (uint32_t old : {1u, 2u}) {
        duel.version = old;
        if (old == 1)
            duel.frames.pop_back(); // the frame without the focus
        EXPECT_THROW(duel.encode(), platform::Error) << "a duel in version " << old;
    }
}

// What kind of duel, who flew each ship, the skills, the names, the frag
// limit and the pilots' seed all come back, each at its documented place.
TEST(ReplayFile, KeepsWhatMakesADuelTheDuelItIs)
{
    const Replay practice = practiceDuelReplay();
    Replay computers = practice;
    computers.duel.fragLimit = 30;
    computers.duel.pilotSeed = 0xFFFFFFFFFFFFFFFFull;
    computers.duel.host = ReplayFlier{Who::Computer, Skill::Normal, "Computer (normal)"};
    computers.duel.joiner = ReplayFlier{Who::Computer, Skill::Easy, std::string(31, 'n')};
    Replay twoPlayers = practice;
    twoPlayers.duel.joiner = ReplayFlier{Who::SecondKeys, Skill::Easy, "Second Player"};
    Replay shortest = practice;
    shortest.duel.fragLimit = 1;
    shortest.duel.pilotSeed = 0;
    shortest.duel.host.name = "A";
    shortest.frames.clear();
    for (const Replay* duel : {&practice, static_cast<const Replay*>(&computers),
                               static_cast<const Replay*>(&twoPlayers), static_cast<const Replay*>(&shortest)}) {
        const Replay back = Replay::parse(duel->encode(), "duel.replay");
        EXPECT_EQ(back.kind, Replay::Kind::LocalDuel);
        EXPECT_TRUE(back.duel == duel->duel) << duel->duel.joiner.name;
        expectSameReplay(back, *duel);
        EXPECT_FALSE(back.table.has_value());
    }

    const std::vector<uint8_t> bytes = practice.encode();
    EXPECT_EQ(getU32(bytes, kindOffset), 1u) << "a duel inside one process";
    const size_t setupLength = 4 + 8 + (3 + 15) + (3 + 15);
    EXPECT_EQ(getU32(bytes, setupLengthOffset), setupLength);
    EXPECT_EQ(getU32(bytes, setupOffset), 7u) << "the frag limit";
    EXPECT_EQ(getU32(bytes, setupOffset + 4), 0x89ABCDEFu) << "the seed, low word first";
    EXPECT_EQ(getU32(bytes, setupOffset + 8), 0x01234567u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + hostFlierOffset, bytes.begin() + hostFlierOffset + 4),
              (std::vector<uint8_t>{0, 0, 15, 'A'}))
        << "the player at the keys, no skill, a name of 15 bytes";
    const size_t joinerOffset = hostFlierOffset + 3 + 15;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + joinerOffset, bytes.begin() + joinerOffset + 4),
              (std::vector<uint8_t>{1, 2, 15, 'C'}))
        << "a computer pilot, hard";
    EXPECT_EQ(getU32(bytes, setupOffset + setupLength), 10u) << "the first frame after the setup";

    // Never a file the reader would refuse.
    const struct Bad {
        const char* what;
        std::function<void(Replay&)> change;
    } bad[] = {
        {"no name", [](Replay& r) { r.duel.host.name.clear(); }},
        {"a name of 32 bytes", [](Replay& r) { r.duel.joiner.name.assign(32, 'x'); }},
        {"no frag limit", [](Replay& r) { r.duel.fragLimit = 0; }},
        {"a frag limit of 31", [](Replay& r) { r.duel.fragLimit = 31; }},
    };
    for (const Bad& b : bad) {
        Replay changed = practice;
        b.change(changed);
        EXPECT_THROW(changed.encode(), platform::Error) << b.what;
    }
}

TEST(ReplayFile, RefusesEveryDamagedOrForeignDuelByName)
{
    const std::vector<uint8_t> good = practiceDuelReplay().encode();
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    auto sealed = [](Damage damage) {
        return [damage](std::vector<uint8_t>& b) {
            damage(b);
            reseal(b);
        };
    };
    auto setU32 = [&](size_t offset, uint32_t value) {
        return sealed([offset, value](std::vector<uint8_t>& b) { putU32(b, offset, value); });
    };
    auto setByte = [&](size_t offset, uint8_t value) {
        return sealed([offset, value](std::vector<uint8_t>& b) { b[offset] = value; });
    };
    const uint32_t setupLength = getU32(good, setupLengthOffset);
    // A setup length that lies, with a frame length that makes up for it, so
    // that the file is of the size its header promises.
    auto setupOf = [&](uint32_t length) {
        return sealed([length, setupLength](std::vector<uint8_t>& b) {
            putU32(b, setupLengthOffset, length);
            putU32(b, frameLengthOffset, getU32(b, frameLengthOffset) + setupLength - length);
        });
    };
    const size_t joinerOffset = hostFlierOffset + 3 + 15;
    const struct Case {
        const char* what;
        Damage damage;
        const char* named;
    } cases[] = {
        {"cut before what was played", [](std::vector<uint8_t>& b) { b.resize(kindOffset + 2); }, "truncated"},
        {"cut in the setup", [](std::vector<uint8_t>& b) { b.resize(hostFlierOffset + 1); }, "truncated"},
        {"flipped bit in a name", [](std::vector<uint8_t>& b) { b[hostFlierOffset + 5] ^= 0x20; }, "checksum"},
        {"flipped bit in the frag limit", [](std::vector<uint8_t>& b) { b[setupOffset] ^= 0x01; }, "checksum"},
        // A network duel's side's frames are longer than a duel inside one process's.
        {"taken for a network duel's host", setU32(kindOffset, 2), "its frame count 5 cannot fit"},
        {"taken for a network duel's joining side", setU32(kindOffset, 3), "its frame count 5 cannot fit"},
        {"an unknown kind", setU32(kindOffset, 9), "a recording of kind 9"},
        {"a single-player game with a setup", setU32(kindOffset, 0), "single-player game has a setup"},
        {"a setup longer than the file", setU32(setupLengthOffset, 0x7FFFFFFFu), "truncated"},
        {"a setup one byte short", setupOf(setupLength - 1), "ends before the joining side's name"},
        {"a setup cut before the seed", setupOf(6), "ends before its frag limit and seed"},
        {"a setup one byte long", setupOf(setupLength + 1), "1 bytes after its two fliers"},
        {"a setup length that leaves a byte", setU32(setupLengthOffset, setupLength - 1), "unexpected bytes"},
        {"a frag limit of 0", setU32(setupOffset, 0), "its duel is to 0 frags"},
        {"a frag limit of 31", setU32(setupOffset, 31), "its duel is to 31 frags"},
        {"a ship flown by a fourth kind of flier", setByte(hostFlierOffset, 3), "the host's ship is flown by 3"},
        {"the second player with a skill", sealed([](std::vector<uint8_t>& b) {
             b[hostFlierOffset] = 2;
             b[hostFlierOffset + 1] = 1;
         }),
         "the host's pilot has skill 1"},
        {"a skill past hard", setByte(joinerOffset + 1, 3), "the joining side's pilot has skill 3"},
        {"a player with a skill", setByte(hostFlierOffset + 1, 1), "the host's pilot has skill 1"},
        {"an empty name", setByte(hostFlierOffset + 2, 0), "the host's name is 0 bytes"},
        {"a name of 32 bytes", setByte(joinerOffset + 2, 32), "the joining side's name is 32 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        try {
            Replay::parse(bytes, "duel.replay");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const platform::Error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("duel.replay: ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": one line";
        }
    }
}

namespace {

// Plays a duel inside one process as the runner would, while a script picks
// the keys of the player at them frame by frame, and keeps the frames and
// what the duel came to, reckoned here as a viewer would: the frags and the
// game time when the first match was won, and the duel's digest along the way.
class ScriptedDuel {
public:
    ScriptedDuel(const ReplayDuel& setup, uint32_t seed, size_t stallFrame)
        : stallFrame_(stallFrame),
          clock_(scriptStartTime)
    {
        replay_.kind = Replay::Kind::LocalDuel;
        replay_.duel = setup;
        replay_.seed = seed;
        replay_.startTime = scriptStartTime;
        gameRandom::seed(seed);
        duel_ = makeLocalDuel(setup, scriptStartTime);
        modes_.push(std::make_unique<StandaloneDuel>(*duel_), Controls::KeySet{});
        played_.kind = Replay::Kind::LocalDuel;
    }

    LocalDuel& duel() { return *duel_; }
    size_t frame() const { return replay_.frames.size(); }
    bool over() const { return modes_.empty() || frame() >= maxScriptFrames; }

    void play(const Controls& controls)
    {
        const uint32_t elapsed = frame() == stallFrame_ ? stallMs : elapsedCycle[frame() % std::size(elapsedCycle)];
        clock_ += elapsed;
        replay_.frames.push_back({elapsed, controls});
        modes_.step(Frame::at(clock_, elapsed, controls));
        sounds::takeShots();
        played_.frames = frame();
        playedMs_ += std::min(elapsed, Frame::maxStepMs);
        if (!played_.won) {
            played_.hostFrags = duel_->shown().ownFrags;
            played_.joinerFrags = duel_->shown().opponentFrags;
            played_.seconds = playedMs_ / 1000.0;
            played_.won = duel_->over();
        }
        if (frame() % ReplayOutcome::hashInterval == 0)
            played_.stateHashes.emplace_back(frame(), duel_->stateHash());
    }

    void playUntil(const std::function<bool()>& done, const std::function<Controls(size_t)>& controls)
    {
        while (!over() && !done())
            play(controls(frame()));
    }

    const Replay& replay() const { return replay_; }
    // What the duel came to as it was played, digested as a replay is.
    ReplayOutcome played()
    {
        ReplayOutcome outcome = played_;
        if (outcome.stateHashes.empty() || outcome.stateHashes.back().first != frame())
            outcome.stateHashes.emplace_back(frame(), duel_->stateHash());
        return outcome;
    }

private:
    Replay replay_;
    std::unique_ptr<LocalDuel> duel_;
    ModeStack modes_;
    ReplayOutcome played_;
    uint64_t playedMs_ = 0;
    size_t stallFrame_;
    uint32_t clock_;
};

ReplayDuel duelOf(ReplayFlier host, ReplayFlier joiner, int fragLimit, uint64_t pilotSeed)
{
    ReplayDuel duel;
    duel.host = std::move(host);
    duel.joiner = std::move(joiner);
    duel.fragLimit = fragLimit;
    duel.pilotSeed = pilotSeed;
    return duel;
}

ReplayFlier computerFlier(Skill skill) { return ReplayFlier{Who::Computer, skill, LocalDuel::pilotName(skill)}; }

// The player at the keys sweeps and shoots at uneven frame rates (a stall
// among them) against an easy pilot until a match of two frags is won, looks
// at the result a while and leaves with Enter.
ScriptedDuel practiceDuel()
{
    ScriptedDuel session(duelOf({Who::Keys, Skill::Easy, "AsteroidsPlayer"}, computerFlier(Skill::Easy), 2, 41), 41,
                         900);
    session.playUntil([&session] { return session.duel().over(); }, sweepAndShoot);
    session.playUntil([&session] { return session.frame() % 100 == 0; }, idle);
    session.playUntil([] { return false; }, [](size_t) { return holding({Key::Enter}); });
    return session;
}

Replay recordPracticeDuel() { return practiceDuel().replay(); }

// Two computer pilots, recorded as --record with --bot-duel and --headless
// records them: nominal frames from clock 0 until the match is won.
Replay recordComputerDuel(Skill first, Skill second, uint32_t seed, int fragLimit, ComputerDuelResult* result = nullptr)
{
    Replay replay;
    replay.kind = Replay::Kind::LocalDuel;
    replay.duel = duelOf(computerFlier(first), computerFlier(second), fragLimit, seed);
    replay.seed = seed;
    replay.startTime = 0;
    const ComputerDuelResult played = playComputerDuel(
        first, second, seed, fragLimit, computerDuelLongestSeconds, [&replay](const Frame& frame) {
            replay.frames.push_back({frame.elapsedMs, frame.controls, frame.focused});
        });
    if (result)
        *result = played;
    return replay;
}

Fields duelFieldsOf(const ReplayOutcome& outcome)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", outcome.seconds);
    Fields fields = {
        {"frames", std::to_string(outcome.frames)},
        {"host_frags", std::to_string(outcome.hostFrags)},
        {"joiner_frags", std::to_string(outcome.joinerFrags)},
        {"seconds", seconds},
        {"won", outcome.won ? "yes" : "no"},
        {"line", outcome.line()},
    };
    for (const auto& [frames, hash] : outcome.stateHashes)
        fields.push_back({"hash.after." + std::to_string(frames), hex(hash)});
    return fields;
}

std::string duelOutcomeText(const std::string& duel, const Fields& fields)
{
    return fieldsText("# How " + duel +
                          ".replay comes out when replayed headless: the first match won, and\n"
                          "# LocalDuel::stateHash() after that many frames (both sides and every\n"
                          "# message that crossed the link). Written by scripts/update-replay-outcomes.sh.\n",
                      fields);
}

struct StoredDuel {
    std::string name;
    std::function<Replay()> record;
    std::function<void(const ReplayOutcome&)> checkPurpose;
};

std::vector<StoredDuel> storedDuels()
{
    return {
        {"computer-duel", [] { return recordComputerDuel(Skill::Hard, Skill::Easy, 7, 2); },
         [](const ReplayOutcome& outcome) {
             EXPECT_TRUE(outcome.won);
             EXPECT_EQ(outcome.hostFrags, 2) << "the hard pilot wins";
         }},
        {"practice-duel", recordPracticeDuel,
         [](const ReplayOutcome& outcome) {
             EXPECT_TRUE(outcome.won) << "a match was won";
             EXPECT_GT(outcome.hostFrags + outcome.joinerFrags, 2) << "both sides scored";
         }},
    };
}

void PrintTo(const StoredDuel& duel, std::ostream* out) { *out << duel.name; }

std::filesystem::path replayPath(const StoredDuel& duel) { return storedGamesFolder() / (duel.name + ".replay"); }
std::filesystem::path outcomePath(const StoredDuel& duel) { return storedGamesFolder() / (duel.name + ".outcome"); }

class StoredDuelReplay : public HighScoreFolderTest, public ::testing::WithParamInterface<StoredDuel> {};

std::string duelName(const ::testing::TestParamInfo<StoredDuel>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

} // namespace

TEST_P(StoredDuelReplay, EndsExactlyAsStored)
{
    const StoredDuel& duel = GetParam();
    const Replay replay = Replay::read(replayPath(duel).string());
    ASSERT_EQ(replay.kind, Replay::Kind::LocalDuel);
    const ReplayOutcome outcome = runReplayHeadless(replay);
    duel.checkPurpose(outcome);
    EXPECT_EQ(outcome.frames, replay.frames.size()) << "the duel ended with the recording";

    const Fields fields = duelFieldsOf(outcome);
    if (isSet(updateOutcomesVariable)) {
        std::ofstream(outcomePath(duel)) << duelOutcomeText(duel.name, fields);
        return;
    }
    std::map<std::string, std::string> stored = readFields(outcomePath(duel));
    ASSERT_FALSE(stored.empty()) << "no stored outcome in " << outcomePath(duel);
    for (const auto& [key, replayed] : fields) {
        EXPECT_EQ(replayed, stored[key]) << key;
        stored.erase(key);
    }
    for (const auto& [key, value] : stored)
        ADD_FAILURE() << "stored " << key << " = " << value << " did not come out of the replay";
}

INSTANTIATE_TEST_SUITE_P(Duels, StoredDuelReplay, ::testing::ValuesIn(storedDuels()), duelName);

// Runs only when asked, like the stored games.
TEST_F(ReplayFolderTest, StoredDuelsAreRecordedAnewWhenAsked)
{
    if (!isSet(recordGamesVariable))
        GTEST_SKIP() << "set " << recordGamesVariable << "=1 to record the stored duels anew";
    for (const StoredDuel& duel : storedDuels()) {
        const Replay replay = duel.record();
        ASSERT_LT(replay.frames.size(), maxScriptFrames) << duel.name << ": the script never reached its end";
        replay.write(replayPath(duel).string());
    }
}

// A practice duel, keys and uneven frames and a stall and all, written to a
// file and replayed headless, comes to what it came to as it was played:
// the same frags, time and digests at every step.
TEST_F(ReplayFolderTest, ARecordedPracticeDuelReplaysAsItWasPlayed)
{
    ScriptedDuel session = practiceDuel();
    const ReplayOutcome played = session.played();
    ASSERT_TRUE(played.won) << "the script plays a match to its end";
    session.replay().write("practice.replay");
    const ReplayOutcome replayed = runReplayHeadless(Replay::read("practice.replay"));
    EXPECT_EQ(duelFieldsOf(replayed), duelFieldsOf(played));
}

// A computer duel recorded as --headless records it replays to the very line
// that the duel printed; the same seed for both sides of the replay is not
// enough, each pilot's own seed is kept.
TEST_F(ReplayFolderTest, ARecordedComputerDuelReplaysToTheLineItPrinted)
{
    ComputerDuelResult result;
    Replay replay = recordComputerDuel(Skill::Normal, Skill::Hard, 21, 2, &result);
    ASSERT_TRUE(result.won);
    const ReplayOutcome outcome = runReplayHeadless(Replay::parse(replay.encode()));
    EXPECT_EQ(outcome.line(), result.line());
    EXPECT_EQ(outcome.frames, replay.frames.size());
    replay.duel.pilotSeed += 1;
    EXPECT_NE(runReplayHeadless(replay).stateHashes, outcome.stateHashes) << "the pilots' seed counts";
}

// The one line of a headless replay, exactly.
TEST(ReplayOutcome, TheHeadlessLineSaysTheResultOrTheScore)
{
    ReplayOutcome duel;
    duel.kind = Replay::Kind::LocalDuel;
    duel.hostFrags = 10;
    duel.joinerFrags = 7;
    duel.seconds = 123.456;
    EXPECT_EQ(duel.line(), "result 10 7 123.46");
    ReplayOutcome game;
    game.score = 10700;
    game.level = 2;
    game.hostFrags = 3; // a game has none to show
    EXPECT_EQ(game.line(), "score 10700 level 2");
}

// Each kind of flier in a recording flies its ship again as it did: the first
// player's keys, the second player's keys, or a pilot of the recorded skill.
TEST(ReplayFile, EachRecordedFlierFliesItsShipAgain)
{
    using Kind = LocalDuel::Flier::Kind;
    ReplayDuel setup;
    setup.fragLimit = 3;
    setup.pilotSeed = 5;
    const struct {
        ReplayFlier recorded;
        LocalDuel::Flier flies;
    } cases[] = {
        {{Who::Keys, Skill::Easy, "One"}, LocalDuel::player("One")},
        {{Who::SecondKeys, Skill::Easy, "Two"}, LocalDuel::secondPlayer("Two")},
        {{Who::Computer, Skill::Hard, "Pilot"}, LocalDuel::computer(Skill::Hard, "Pilot")},
    };
    for (const auto& c : cases) {
        setup.host = setup.joiner = c.recorded;
        gameRandom::seed(5);
        const std::unique_ptr<LocalDuel> duel = makeLocalDuel(setup, 0);
        EXPECT_TRUE(duel->hostFlier() == c.flies) << c.recorded.name;
        EXPECT_TRUE(duel->joinerFlier() == c.flies) << c.recorded.name;
        EXPECT_EQ(duel->joinerFlier().kind == Kind::SecondPlayer, c.recorded.who == Who::SecondKeys);
    }
}
