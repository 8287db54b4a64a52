/*
 * Feeds argument lists to CommandLine::parse and checks what comes back: the action to take, the
 * value each option leaves behind and the wording of a refusal. The larger tests are tables: a row
 * holds the arguments and the expected result, and a loop parses the row into a CommandLine of its
 * own and compares the two. The arguments joined into one string label a mismatch, since all rows
 * of a table run through the same checks. Refused command lines matter as much as accepted ones:
 * several tables also compare the values that a refused line has stored.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using Action = CommandLine::Action;

namespace {

// The arguments as a case's failure message shows them.
std::string described(const std::vector<std::string>& arguments)
{
    std::string text;
    // A space follows every argument, the last one too, so the checks can put "-> " or "gave: "
    // straight after the text: {"--data", "a"} becomes "--data a ". An argument with a space
    // inside it looks like two here.
    for (const auto& argument : arguments)
        text += argument + " ";
    return text;
}

} // namespace

// A value left out is not taken from the next option, which counts as itself.
TEST(CommandLine, ParsesEachOptionAndRejectsTheUnknown)
{
    // The rows fill these members by position. A new member belongs at the end, with a default;
    // put in the middle, it would shift the values that the rows give to the members after it.
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        // Three states, not two: empty when neither option was given, false for --windowed, true
        // for --fullscreen. An empty optional does not equal one that holds false, so the rows
        // tell "no choice" from "windowed". With both options the later one wins: --fullscreen
        // --windowed expects false.
        std::optional<bool> fullscreen;
        std::string dataFolder;
        bool sound;
        bool vsync;
        // From here on the members have defaults, so a row can stop at the last one it cares
        // about. To reach a later one it must write out those before it: the --record row spells
        // false and 0 ahead of its file name.
        bool userFolder = false;
        // Counts from 1 to 1000000 are accepted, so 0 can only mean that no benchmark was asked
        // for. A refused count, such as 1000001 or 12x, leaves the 0 in place.
        int benchmarkFrames = 0;
        std::string recordFile = "";
        std::string replayFile = "";
    } cases[] = {
        {{}, Action::Play, std::nullopt, "", true, true},
        {{"--windowed"}, Action::Play, false, "", true, true},
        {{"--fullscreen"}, Action::Play, true, "", true, true},
        {{"--fullscreen", "--windowed"}, Action::Play, false, "", true, true},
        {{"--data", "/opt/k"}, Action::Play, std::nullopt, "/opt/k", true, true},
        {{"--data=/opt/k", "--no-sound"}, Action::Play, std::nullopt, "/opt/k", false, true},
        {{"--no-vsync"}, Action::Play, std::nullopt, "", true, false},
        {{"--user-folder"}, Action::Play, std::nullopt, "", true, true, true},
        {{"--user-folder", "--windowed", "--data", "d"}, Action::Play, false, "d", true, true, true},
        {{"--user-folder=/tmp"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "3"}, Action::Play, std::nullopt, "", true, true, false, 3},
        {{"--windowed", "--benchmark-frames", "1000000"}, Action::Play, false, "", true, true, false, 1000000},
        {{"--benchmark-frames"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "0"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "-5"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "1000001"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "12x"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "--windowed"}, Action::Fail, false, "", true, true},
        {{"--help"}, Action::ShowHelp, std::nullopt, "", true, true},
        {{"--version", "--help"}, Action::ShowHelp, std::nullopt, "", true, true},
        {{"--version"}, Action::ShowVersion, std::nullopt, "", true, true},
        {{"--data"}, Action::Fail, std::nullopt, "", true, true},
        {{"--data="}, Action::Fail, std::nullopt, "", true, true},
        {{"--windowed", "--bogus"}, Action::Fail, false, "", true, true},
        {{"level2"}, Action::Fail, std::nullopt, "", true, true},
        {{"--record", "game.replay"}, Action::Play, std::nullopt, "", true, true, false, 0, "game.replay"},
        {{"--windowed", "--replay", "r/g.replay"}, Action::Play, false, "", true, true, false, 0, "", "r/g.replay"},
        {{"--replay", "./-odd"}, Action::Play, std::nullopt, "", true, true, false, 0, "", "./-odd"},
        {{"--record"}, Action::Fail, std::nullopt, "", true, true},
        {{"--replay"}, Action::Fail, std::nullopt, "", true, true},
        {{"--record", ""}, Action::Fail, std::nullopt, "", true, true},
        {{"--replay", "--windowed"}, Action::Fail, false, "", true, true},
        {{"--record", "a", "--replay", "b"}, Action::Fail, std::nullopt, "", true, true, false, 0, "a", "b"},
        {{"--replay", "b", "--benchmark-frames", "3"}, Action::Fail, std::nullopt, "", true, true, false, 3, "", "b"},
    };
    // The values are compared for refused rows as well. --benchmark-frames followed by --windowed
    // must fail and still give fullscreen false, so parsing has to go on after a mistake. --record
    // a --replay b fails with both names stored, because each is valid alone and only the pair is
    // refused.
    for (const Case& c : cases) {
        const std::string shown = described(c.arguments);
        CommandLine line = CommandLine::parse(c.arguments);
        // EXPECT rather than ASSERT: after a mismatch the other members and the remaining rows are
        // still checked, so one run shows everything that differs.
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.fullscreen, c.fullscreen) << shown;
        EXPECT_EQ(line.dataFolder, c.dataFolder) << shown;
        EXPECT_EQ(line.sound, c.sound) << shown;
        EXPECT_EQ(line.vsync, c.vsync) << shown;
        EXPECT_EQ(line.userFolder, c.userFolder) << shown;
        EXPECT_EQ(line.benchmarkFrames, c.benchmarkFrames) << shown;
        EXPECT_EQ(line.recordFile, c.recordFile) << shown;
        EXPECT_EQ(line.replayFile, c.replayFile) << shown;
        // This table leaves the exact wording open. Whichever rule refused the line, the message
        // must fit on one line and point to --help.
        if (c.action == Action::Fail) {
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line: " << line.error;
            EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
        }
    }
}

// What people type: --help beside anything, an option twice, a value left out
// (the next option is never taken for it), values after '='.
TEST(CommandLine, HelpWinsAndRepeatedOrValuelessOptionsAreRefused)
{
    // Only the action and the start of the error are compared in this table; a row expected to
    // play says that its options are accepted, not what they stored.
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        // The texts also settle which mistake is reported: for --nosound --bogus it is the first.
        // --help outranks a mistake on either side of it, while --version does not, so --version
        // --bogus fails. --help=me is itself a mistake and brings up no help.
        std::string complaint = ""; // the start of the error, for Fail
    } cases[] = {
        {{"--help", "--bogus"}, Action::ShowHelp},
        {{"--bogus", "--help"}, Action::ShowHelp},
        {{"--data", "--help"}, Action::ShowHelp},
        {{"--windowed", "-h"}, Action::ShowHelp},
        {{"--help", "--version"}, Action::ShowHelp},
        {{"--record", "a", "--replay", "b", "--help"}, Action::ShowHelp},
        {{"--version", "--bogus"}, Action::Fail, "unknown option '--bogus'"},
        {{"--version", "--version"}, Action::ShowVersion},
        {{"--windowed", "--windowed", "--no-sound", "--no-sound"}, Action::Play},
        {{"--user-folder", "--user-folder", "--no-vsync", "--no-vsync"}, Action::Play},
        {{"--data", "a", "--data", "b"}, Action::Fail, "option --data was given twice"},
        {{"--data=a", "--data", "a"}, Action::Fail, "option --data was given twice"},
        {{"--record", "a", "--record", "b"}, Action::Fail, "option --record was given twice"},
        {{"--replay", "a", "--replay", "a"}, Action::Fail, "option --replay was given twice"},
        {{"--benchmark-frames", "2", "--benchmark-frames", "3"},
         Action::Fail,
         "option --benchmark-frames was given twice"},
        {{"--data", "--windowed"}, Action::Fail, "option --data needs a folder"},
        {{"--data", "-x"}, Action::Fail, "option --data needs a folder"},
        {{"--data", "./-x"}, Action::Play},
        {{"--record", "--no-sound"}, Action::Fail, "option --record needs a file to record into"},
        {{"--replay="}, Action::Fail, "option --replay needs a recorded file to play"},
        {{"--benchmark-frames=0"}, Action::Fail, "option --benchmark-frames needs a number"},
        {{"--benchmark-frames=7", "--record=r"}, Action::Fail, "option --benchmark-frames cannot be used"},
        {{"--record=r.replay", "--replay=p.replay"}, Action::Fail, "options --record and --replay cannot"},
        {{"--windowed=yes"}, Action::Fail, "option --windowed takes no value"},
        {{"--help=me"}, Action::Fail, "option --help takes no value"},
        {{"--version=2"}, Action::Fail, "option --version takes no value"},
        {{"--Windowed"}, Action::Fail, "unknown option '--Windowed'"},
        {{"-"}, Action::Fail, "unknown option '-'"},
        {{"--"}, Action::Fail, "unknown option '--'"},
        {{"--nosound", "--bogus"}, Action::Fail, "unknown option '--nosound'"},
    };
    for (const Case& c : cases) {
        const std::string shown = described(c.arguments);
        CommandLine line = CommandLine::parse(c.arguments);
        // The error is printed too, so that a row refused against expectation shows the reason at
        // once.
        EXPECT_EQ(line.action, c.action) << shown << "-> " << line.error;
        if (c.action == Action::Fail) {
            // Searching backwards from position 0, rfind can match nowhere but at the very start,
            // so the result is 0 exactly when the error begins with the complaint. An empty
            // complaint would match any error, so a Fail row has to give one.
            EXPECT_EQ(line.error.rfind(c.complaint, 0), 0u) << shown << "gave: " << line.error;
        }
    }
}

TEST(CommandLine, TheAttractModeIsOnUnlessTurnedOff)
{
    // The list does not include the program's own name: an empty one is a plain start without
    // options, and a first entry that is no option, like level2 in the first table, is refused.
    EXPECT_TRUE(CommandLine::parse({}).attractMode);
    EXPECT_FALSE(CommandLine::parse({"--no-attract", "--windowed"}).attractMode);
    // A switch takes no value, so "=1" is refused rather than read as on or off.
    EXPECT_EQ(CommandLine::parse({"--no-attract=1"}).action, Action::Fail);
}

TEST(CommandLine, ValuesAfterAnEqualsSignCountLikeTheNextArgument)
{
    CommandLine line = CommandLine::parse({"--benchmark-frames=12", "--data=./-odd", "--no-sound", "--windowed"});
    EXPECT_EQ(line.action, Action::Play) << line.error;
    EXPECT_EQ(line.benchmarkFrames, 12);
    // The value is kept as typed, with its "./". That prefix is what lets a name beginning with a
    // dash be given as a separate argument: --data -x is refused, --data ./-x is accepted.
    EXPECT_EQ(line.dataFolder, "./-odd");
    EXPECT_EQ(CommandLine::parse({"--record=game.replay"}).recordFile, "game.replay");
    EXPECT_EQ(CommandLine::parse({"--replay=game.replay"}).replayFile, "game.replay");
    // The first equals sign alone separates option and value; later ones belong to the value, so a
    // folder named a=b can be given.
    EXPECT_EQ(CommandLine::parse({"--data=a=b"}).dataFolder, "a=b");
}

// The duels of the command line: each value as it reaches the game, the
// ranges at both ends, and the combinations that mean nothing refused.
TEST(CommandLine, DuelOptionsCarryTheirSkillsSeedAndFragLimit)
{
    using Skill = ComputerPilot::Skill;
    using Skills = std::pair<Skill, Skill>;
    // In the rows, {} for an optional member means an empty optional, not zero.
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        // Skill names are matched with their case: hard is accepted, Hard is refused and leaves
        // this empty.
        std::optional<Skill> practice;
        // The skill before the colon comes first in the pair: hard:easy gives {Hard, Easy}.
        // Exactly two names are needed, so hard, hard: and hard:easy:easy all fail and leave the
        // pair empty.
        std::optional<Skills> botDuel;
        bool headless;
        // The full range of 32 bits is allowed: 4294967295, which is 2^32 - 1, is accepted.
        // 4294967296 and -1 must be refused, not wrapped round to 0 and 4294967295. Being
        // optional, it also keeps --seed 0 apart from no seed at all.
        std::optional<uint32_t> seed;
        // Limits run from 1 to 30; 0 and 31 are refused and leave this empty.
        std::optional<int> fragLimit;
    };
    const Case cases[] = {
        {{"--practice", "easy"}, Action::Play, Skill::Easy, {}, false, {}, {}},
        {{"--practice=hard", "--frag-limit", "1"}, Action::Play, Skill::Hard, {}, false, {}, 1},
        {{"--practice", "normal", "--seed", "4294967295", "--frag-limit=30"},
         Action::Play,
         Skill::Normal,
         {},
         false,
         4294967295u,
         30},
        {{"--bot-duel", "hard:easy"}, Action::Play, {}, Skills{Skill::Hard, Skill::Easy}, false, {}, {}},
        {{"--bot-duel", "easy:normal", "--headless", "--seed", "0"},
         Action::Play,
         {},
         Skills{Skill::Easy, Skill::Normal},
         true,
         0u,
         {}},
        {{"--practice", "Hard"}, Action::Fail, {}, {}, false, {}, {}},
        {{"--practice"}, Action::Fail, {}, {}, false, {}, {}},
        {{"--bot-duel", "hard"}, Action::Fail, {}, {}, false, {}, {}},
        {{"--bot-duel", "hard:"}, Action::Fail, {}, {}, false, {}, {}},
        {{"--bot-duel", "hard:easy:easy"}, Action::Fail, {}, {}, false, {}, {}},
        {{"--practice", "easy", "--frag-limit", "0"}, Action::Fail, Skill::Easy, {}, false, {}, {}},
        {{"--practice", "easy", "--frag-limit", "31"}, Action::Fail, Skill::Easy, {}, false, {}, {}},
        {{"--practice", "easy", "--seed", "4294967296"}, Action::Fail, Skill::Easy, {}, false, {}, {}},
        {{"--practice", "easy", "--seed", "-1"}, Action::Fail, Skill::Easy, {}, false, {}, {}},
        {{"--seed", "5"}, Action::Fail, {}, {}, false, 5u, {}},
        {{"--frag-limit", "5"}, Action::Fail, {}, {}, false, {}, 5},
        {{"--headless"}, Action::Fail, {}, {}, true, {}, {}},
        {{"--practice", "easy", "--headless"}, Action::Fail, Skill::Easy, {}, true, {}, {}},
        {{"--practice", "easy", "--bot-duel", "hard:hard"},
         Action::Fail,
         Skill::Easy,
         Skills{Skill::Hard, Skill::Hard},
         false,
         {},
         {}},
        {{"--practice", "easy", "--replay", "r"}, Action::Fail, Skill::Easy, {}, false, {}, {}},
    };
    // The refused rows show two kinds of failure. A bad value leaves its member empty, as
    // --frag-limit 31 does; a good value in a bad combination stays stored, as in --seed 5 without
    // a duel, which fails with seed 5.
    for (const Case& c : cases) {
        const std::string shown = described(c.arguments);
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown << "-> " << line.error;
        EXPECT_EQ(line.practice, c.practice) << shown;
        EXPECT_EQ(line.botDuel, c.botDuel) << shown;
        EXPECT_EQ(line.headless, c.headless) << shown;
        EXPECT_EQ(line.seed, c.seed) << shown;
        EXPECT_EQ(line.fragLimit, c.fragLimit) << shown;
    }
}

// The two sides of a network duel do not take the same options: --frag-limit goes with --host and
// is refused with --join. A seed is refused for a host, while either side may record.
TEST(CommandLine, NetworkDuelOptionsCarryTheAddressFragLimitAndAutopilot)
{
    using Skill = ComputerPilot::Skill;
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        bool host;
        // Expected exactly as typed, with or without a port. It stays stored when the line is
        // refused for another reason, as for ::1 with a frag limit, or for --host and --join
        // together.
        std::string joinAddress;
        // Takes the same skill names as --practice. Without --host or --join the line fails with
        // the skill stored; an unknown name such as expert fails and leaves this empty.
        std::optional<Skill> autopilot;
        std::optional<int> fragLimit;
    };
    const Case cases[] = {
        {{"--host"}, Action::Play, true, "", {}, {}},
        {{"--host", "--frag-limit", "1", "--autopilot", "hard"}, Action::Play, true, "", Skill::Hard, 1},
        {{"--join", "127.0.0.1:16777", "--autopilot=easy"}, Action::Play, false, "127.0.0.1:16777", Skill::Easy, {}},
        {{"--join"}, Action::Fail, false, "", {}, {}},
        {{"--join", "::1", "--frag-limit", "3"}, Action::Fail, false, "::1", {}, 3},
        {{"--host", "--join", "127.0.0.1"}, Action::Fail, true, "127.0.0.1", {}, {}},
        {{"--host", "--practice", "easy"}, Action::Fail, true, "", {}, {}},
        {{"--host", "--seed", "3"}, Action::Fail, true, "", {}, {}},
        {{"--autopilot", "normal"}, Action::Fail, false, "", Skill::Normal, {}},
        {{"--host", "--autopilot", "expert"}, Action::Fail, true, "", {}, {}},
        {{"--host", "--record", "duel.replay"}, Action::Play, true, "", {}, {}},
        {{"--join", "127.0.0.1", "--record=j.replay", "--autopilot", "hard"},
         Action::Play,
         false,
         "127.0.0.1",
         Skill::Hard,
         {}},
    };
    for (const Case& c : cases) {
        const std::string shown = described(c.arguments);
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown << "-> " << line.error;
        EXPECT_EQ(line.host, c.host) << shown;
        EXPECT_EQ(line.joinAddress, c.joinAddress) << shown;
        EXPECT_EQ(line.autopilot, c.autopilot) << shown;
        EXPECT_EQ(line.fragLimit, c.fragLimit) << shown;
    }
}

// Recording and replaying duels: --record keeps the duel asked for (on screen
// or, between computers, headless; of a network duel, this side of it),
// --replay takes nothing that the recording already says, and --headless
// needs computers or a replay, never a player nor a network.
TEST(CommandLine, DuelsAreRecordedAndAnyRecordingReplaysHeadless)
{
    using Skill = ComputerPilot::Skill;
    // There is no member for the action: the loop derives it from the complaint. The rest have
    // defaults, so a row that plays and only records needs just its arguments, an empty complaint
    // and the file name.
    struct Case {
        std::vector<std::string> arguments;
        std::string complaint = ""; // the start of the error; none: it plays
        std::string recordFile = "";
        std::string replayFile = "";
        bool headless = false;
        std::optional<Skill> practice = std::nullopt;
    };
    const Case cases[] = {
        {{"--record", "d.replay", "--practice", "hard"}, "", "d.replay", "", false, Skill::Hard},
        {{"--practice=easy", "--record=d.replay", "--seed", "9"}, "", "d.replay", "", false, Skill::Easy},
        {{"--record", "d.replay", "--bot-duel", "hard:easy"}, "", "d.replay"},
        {{"--bot-duel", "hard:easy", "--headless", "--record", "d.replay", "--frag-limit", "2"},
         "",
         "d.replay",
         "",
         true},
        {{"--replay", "d.replay", "--headless"}, "", "", "d.replay", true},
        {{"--headless", "--replay=g.replay", "--no-sound"}, "", "", "g.replay", true},
        {{"--replay", "d.replay"}, "", "", "d.replay"},
        {{"--record", "g.replay", "--headless"},
         "option --headless needs --bot-duel or --replay",
         "g.replay",
         "",
         true},
        {{"--practice", "easy", "--headless", "--record", "d.replay"},
         "option --headless needs --bot-duel or --replay",
         "d.replay",
         "",
         true,
         Skill::Easy},
        {{"--replay", "d.replay", "--bot-duel", "hard:easy"},
         "a duel of the command line cannot be used with --benchmark-frames or --replay",
         "",
         "d.replay"},
        {{"--replay", "d.replay", "--seed", "3"},
         "option --seed needs --practice, --bot-duel, --two-players or --benchmark-scene menu",
         "",
         "d.replay"},
        {{"--replay", "d.replay", "--headless", "--frag-limit", "3"},
         "option --frag-limit needs --practice, --bot-duel, --two-players or --host",
         "",
         "d.replay",
         true},
        {{"--replay", "d.replay", "--record", "e.replay", "--headless"},
         "options --record and --replay cannot be used together",
         "e.replay",
         "d.replay",
         true},
        {{"--record", "d.replay", "--practice", "easy", "--benchmark-frames", "3"},
         "option --benchmark-frames cannot be used with --record or --replay",
         "d.replay",
         "",
         false,
         Skill::Easy},
        {{"--host", "--frag-limit", "2", "--autopilot", "hard", "--record", "h.replay"}, "", "h.replay"},
        {{"--record=j.replay", "--join", "127.0.0.1:16777"}, "", "j.replay"},
        {{"--host", "--record", "h.replay", "--headless"},
         "option --headless needs --bot-duel or --replay",
         "h.replay",
         "",
         true},
        {{"--join", "::1", "--replay", "j.replay"},
         "a duel of the command line cannot be used with --benchmark-frames or --replay",
         "",
         "j.replay"},
        {{"--replay", "j.replay", "--autopilot", "easy"}, "option --autopilot needs --host or --join", "", "j.replay"},
        {{"--join", "127.0.0.1", "--record", "j.replay", "--frag-limit", "3"},
         "option --frag-limit needs --practice, --bot-duel, --two-players or --host",
         "j.replay"},
    };
    for (const Case& c : cases) {
        const std::string shown = described(c.arguments);
        const CommandLine line = CommandLine::parse(c.arguments);
        // A row without a complaint must play, one with a complaint must fail.
        EXPECT_EQ(line.action, c.complaint.empty() ? Action::Play : Action::Fail) << shown << "-> " << line.error;
        if (!c.complaint.empty()) {
            // Here the whole error is compared, with the common ending added once for all rows.
            // That fixes which rule answers when two are broken: --record with --practice and
            // --benchmark-frames 3 offends both the rule on recording and the one on duels, and
            // the complaint must be about --benchmark-frames.
            EXPECT_EQ(line.error, c.complaint + " (see --help)") << shown;
        }
        // Checked after a refusal too: --replay d.replay with --record e.replay keeps both names.
        // Bot skills, addresses, seeds and frag limits also occur in these rows but are not
        // compared; the two tables before this one do that.
        EXPECT_EQ(line.recordFile, c.recordFile) << shown;
        EXPECT_EQ(line.replayFile, c.replayFile) << shown;
        EXPECT_EQ(line.headless, c.headless) << shown;
        EXPECT_EQ(line.practice, c.practice) << shown;
    }
}

TEST(CommandLine, TwoPlayersAtOneKeyboardIsADuelOfTheCommandLine)
{
    const CommandLine line = CommandLine::parse({"--two-players", "--frag-limit", "5", "--record", "two.replay"});
    EXPECT_EQ(line.action, Action::Play) << line.error;
    EXPECT_TRUE(line.twoPlayers);
    // Asks the method, not a stored member: --two-players has to count as a duel even though
    // neither --practice nor --bot-duel is given.
    EXPECT_TRUE(line.startsDuel());
    EXPECT_EQ(line.fragLimit, 5);
    EXPECT_EQ(line.recordFile, "two.replay");
    // Both options ask for a duel, and a command line can start only one, so the pair is refused
    // although each is valid alone.
    EXPECT_EQ(CommandLine::parse({"--two-players", "--practice", "easy"}).action, Action::Fail);
    EXPECT_EQ(CommandLine::parse({"--two-players", "--headless"}).action, Action::Fail);
}
