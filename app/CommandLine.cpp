/*
 * Turns the program's arguments into a CommandLine, or into one complaint. Two tables drive it,
 * one of options with a value and one of plain flags; each entry pairs a name with a function that
 * writes into the result. parse() looks every argument up in them, then checks which options go
 * together once all are known, and last picks the action. The help text is written out by hand, so
 * a change to a table or a limit has to be made there as well.
 */
#include "app/CommandLine.h"

#include <functional>
#include <optional>
#include <set>

#include "duel/DuelGame.h"

namespace {

// A frame count of 1 to 1000000 in plain digits; 0 for anything else.
int parseFrameCount(const std::string& text)
{
    // 1000000 has seven digits, so longer texts are refused before the conversion, which keeps
    // std::stoi within its range. Leading zeros count as digits: 0000010 is 10, but one more zero
    // is refused.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int count = std::stoi(text);
    // Seven digits still reach 9999999, so the limit itself is tested here. A typed 0 comes back
    // as 0 too, which the caller treats as a refusal.
    return count <= 1000000 ? count : 0;
}

// The match is exact: "Easy", "easy " and an empty text all give nullopt.
std::optional<ComputerPilot::Skill> parseSkill(const std::string& text)
{
    if (text == "easy")
        return ComputerPilot::Skill::Easy;
    if (text == "normal")
        return ComputerPilot::Skill::Normal;
    if (text == "hard")
        return ComputerPilot::Skill::Hard;
    return std::nullopt;
}

// Plain digits from `low` to `high`.
std::optional<unsigned long> parseNumber(const std::string& text, unsigned long low, unsigned long high)
{
    // Ten digits are what the largest seed, 4294967295, needs. Signs, spaces and points are
    // refused along with longer texts.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long value = std::stoul(text);
    // Both ends are allowed: with 1 to 30, 30 passes and 31 does not.
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// An option that takes a value, as "--name VALUE" or "--name=VALUE". Stored
// returns false when the value will not do.
struct ValueOption {
    const char* name;
    // Completes the sentence "option --name needs ...", and is used both for a missing value and
    // for one that store refuses.
    const char* needs; // what the complaint says is missing
    // Is never handed an empty value, because parse() complains about that first.
    std::function<bool(CommandLine&, const std::string&)> store;
};

const std::vector<ValueOption>& valueOptions()
{
    // Built on the first call and kept for the whole run, so the pointers find() returns into it
    // stay valid. Folders, files and addresses are stored as typed; the other entries check their
    // value here, and the limits named in their texts must be kept in step with those checks.
    static const std::vector<ValueOption> options = {
        {"--data", "a folder",
         [](CommandLine& line, const std::string& value) { return line.dataFolder = value, true; }},
        {"--benchmark-frames", "a number of frames from 1 to 1000000",
         [](CommandLine& line, const std::string& value) {
             // A refused count is stored as 0, the same as no --benchmark-frames at all.
             line.benchmarkFrames = parseFrameCount(value);
             return line.benchmarkFrames > 0;
         }},
        {"--benchmark-scene", "'menu' or 'busy'",
         [](CommandLine& line, const std::string& value) {
             // Tested before anything is stored, so a wrong name is not silently taken as the menu
             // by the choice below.
             if (value != "menu" && value != "busy")
                 return false;
             line.benchmarkScene = value == "busy" ? CommandLine::BenchmarkScene::Busy
                                                   : CommandLine::BenchmarkScene::Menu;
             return true;
         }},
        {"--record", "a file to record into",
         [](CommandLine& line, const std::string& value) { return line.recordFile = value, true; }},
        {"--replay", "a recorded file to play",
         [](CommandLine& line, const std::string& value) { return line.replayFile = value, true; }},
        {"--practice", "a skill: 'easy', 'normal' or 'hard'",
         [](CommandLine& line, const std::string& value) { return (line.practice = parseSkill(value)).has_value(); }},
        {"--bot-duel", "two skills, as in 'hard:easy'",
         [](CommandLine& line, const std::string& value) {
             // The first colon divides the pair: "hard:easy" gives "hard" and "easy". In
             // "hard:easy:normal" the second half is "easy:normal", which is no skill, so the
             // whole value is refused.
             const size_t colon = value.find(':');
             if (colon == std::string::npos)
                 return false;
             const auto first = parseSkill(value.substr(0, colon));
             const auto second = parseSkill(value.substr(colon + 1));
             // Stored only when both halves are skills, so botDuel never holds half a pair.
             if (first && second)
                 line.botDuel = std::make_pair(*first, *second);
             return line.botDuel.has_value();
         }},
        {"--seed", "a number from 0 to 4294967295",
         [](CommandLine& line, const std::string& value) {
             // 0 is a valid seed, which is why "not given" is an empty optional and not a number.
             const auto seed = parseNumber(value, 0, 4294967295ul);
             if (seed)
                 line.seed = static_cast<uint32_t>(*seed);
             return seed.has_value();
         }},
        {"--join", "an address, as in 127.0.0.1 or 127.0.0.1:16777",
         [](CommandLine& line, const std::string& value) { return line.joinAddress = value, true; }},
        {"--autopilot", "a skill: 'easy', 'normal' or 'hard'",
         [](CommandLine& line, const std::string& value) { return (line.autopilot = parseSkill(value)).has_value(); }},
        {"--frag-limit", "a number of frags from 1 to 30",
         [](CommandLine& line, const std::string& value) {
             const auto limit = parseNumber(value, DuelGame::minFragLimit, DuelGame::maxFragLimit);
             if (limit)
                 line.fragLimit = static_cast<int>(*limit);
             return limit.has_value();
         }},
    };
    return options;
}

// An option that stands alone; the later of two that contradict each other wins.
struct Flag {
    const char* name;
    // Returns nothing, since a flag has no value that could be wrong. Repeating a flag is no
    // mistake either: it just sets the same thing again.
    std::function<void(CommandLine&)> set;
};

const std::vector<Flag>& flags()
{
    static const std::vector<Flag> all = {
        {"--windowed", [](CommandLine& line) { line.fullscreen = false; }},
        {"--fullscreen", [](CommandLine& line) { line.fullscreen = true; }},
        {"--no-sound", [](CommandLine& line) { line.sound = false; }},
        {"--no-vsync", [](CommandLine& line) { line.vsync = false; }},
        {"--user-folder", [](CommandLine& line) { line.userFolder = true; }},
        {"--headless", [](CommandLine& line) { line.headless = true; }},
        {"--host", [](CommandLine& line) { line.host = true; }},
        {"--two-players", [](CommandLine& line) { line.twoPlayers = true; }},
        {"--no-attract", [](CommandLine& line) { line.attractMode = false; }},
    };
    return all;
}

// Serves both tables, as each entry type has a name. Names must match in full, so abbreviations
// are not found and give nullptr.
template <typename Option>
const Option* find(const std::vector<Option>& options, const std::string& name)
{
    for (const Option& option : options)
        if (name == option.name)
            return &option;
    return nullptr;
}

// The value of a value option: the text after '=', else the next argument,
// unless there is none or it is another option (a file whose name starts
// with '-' can be given as ./-x). Empty when missing.
std::string takeValue(const std::vector<std::string>& arguments, size_t& i, const std::optional<std::string>& attached)
{
    // An attached value is final even when empty: "--data=" counts as missing and does not reach
    // for the next argument. It may also start with '-', as in --data=-x.
    if (attached)
        return *attached;
    // The bounds test has to come first, as the others read the next argument. On a refusal i
    // stays put, so in "--data --windowed" the flag is still read as an argument of its own.
    if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1][0] == '-')
        return "";
    // i is the loop counter of parse(); moving it on keeps the value from being read again as an
    // option.
    return arguments[++i];
}

} // namespace

// Every argument is looked at, so that --help anywhere shows the help even
// beside a mistake; otherwise the first mistake is the one reported.
CommandLine CommandLine::parse(const std::vector<std::string>& arguments)
{
    CommandLine result;
    bool help = false, version = false;
    std::string mistake;
    // Keeps the first complaint and drops later ones, so a check further down cannot hide the
    // mistake that led to it.
    auto complain = [&mistake](const std::string& why) {
        if (mistake.empty())
            mistake = why;
    };
    // Holds value options only, and only those whose value was accepted.
    std::set<std::string> valuesGiven;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> attached;
        // Only arguments that begin with "--" are divided, and at the first '=': "--data=a=b" is
        // --data with the value "a=b", while "-h=1" stays whole and ends up unknown.
        if (size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            attached = name.substr(equals + 1);
            name.erase(equals);
        }
        if (const ValueOption* option = find(valueOptions(), name)) {
            const std::string value = takeValue(arguments, i, attached);
            // The order matters: an empty value never reaches store, and a name is noted only
            // after its value was accepted. A second good value does overwrite the first, but the
            // complaint then makes the whole command line fail.
            if (value.empty() || !option->store(result, value))
                complain("option " + name + " needs " + option->needs);
            else if (!valuesGiven.insert(name).second)
                complain("option " + name + " was given twice");
        } else if (name == "--help" || name == "-h" || name == "--version" || find(flags(), name)) {
            // Covers --help and --version as well. "--help=x" is therefore a mistake and does not
            // ask for the help.
            if (attached)
                complain("option " + name + " takes no value");
            else if (name == "--version")
                version = true;
            else if (const Flag* flag = find(flags(), name))
                flag->set(result);
            else
                help = true;
        } else {
            // Prints the argument as typed, with any '=' part that was cut from name.
            complain("unknown option '" + arguments[i] + "'");
        }
    }
    // From here on the options are checked against each other. This waits for the end of the loop
    // so that their order on the command line makes no difference.
    if (!result.recordFile.empty() && !result.replayFile.empty())
        complain("options --record and --replay cannot be used together");
    // The count is also 0 when its value was refused, but then the earlier complaint is the one
    // kept.
    if (result.benchmarkScene && result.benchmarkFrames == 0)
        complain("option --benchmark-scene needs --benchmark-frames");
    if (result.benchmarkFrames > 0 && (!result.recordFile.empty() || !result.replayFile.empty()))
        complain("option --benchmark-frames cannot be used with --record or --replay");
    // Counts the ways of starting a duel that were asked for: "--practice easy --host" makes 2 and
    // is refused below.
    const int duels = (result.practice ? 1 : 0) + (result.botDuel ? 1 : 0) + (result.twoPlayers ? 1 : 0) +
                      (result.host ? 1 : 0) + (result.joinAddress.empty() ? 0 : 1);
    if (duels > 1)
        complain("only one of --practice, --bot-duel, --two-players, --host and --join can be used");
    // A recording keeps what kind of duel it was, so a replay takes none.
    if (duels > 0 && (result.benchmarkFrames > 0 || !result.replayFile.empty()))
        complain("a duel of the command line cannot be used with --benchmark-frames or --replay");
    // An empty benchmarkScene is unequal to Menu, so --seed with a plain --benchmark-frames is
    // refused; the scene has to be named. startsDuel() leaves out network duels, so --host and
    // --join take no seed either.
    if (result.seed && !result.startsDuel() && result.benchmarkScene != CommandLine::BenchmarkScene::Menu)
        complain("option --seed needs --practice, --bot-duel, --two-players or --benchmark-scene menu");
    // Only the hosting side of a network duel may set the limit; with --join it is refused.
    if (result.fragLimit && !result.startsDuel() && !result.host)
        complain("option --frag-limit needs --practice, --bot-duel, --two-players or --host");
    if (result.autopilot && !result.startsNetworkDuel())
        complain("option --autopilot needs --host or --join");
    // Nobody is at the keys of a headless run: only computers duel in it.
    if (result.headless && !result.botDuel && result.replayFile.empty())
        complain("option --headless needs --bot-duel or --replay");

    // Help outranks a mistake, and a mistake outranks the version: "--help --bogus" shows the
    // help, "--version --bogus" fails.
    if (help)
        result.action = Action::ShowHelp;
    else if (!mistake.empty()) {
        result.action = Action::Fail;
        result.error = mistake + " (see --help)";
    } else if (version)
        result.action = Action::ShowVersion;
    return result;
}

// The numbers in the text are typed in, not taken from the code: the 40 frames of the busy scene,
// the limits of N and the default of 10 frags must be changed here when their constants change.
std::string CommandLine::usage(const std::string& program)
{
    return "Usage: " + program +
           " [options]\n"
           "Korvane, an arcade space shooter.\n"
           "\n"
           "  --windowed      play in a 1024x768 window\n"
           "  --fullscreen    play full screen (the default unless fullscreen.fix exists)\n"
           "  --data DIR      read resource.dat and the art from DIR\n"
           "  --no-sound      play without sound\n"
           "  --no-vsync      do not wait for the display's refresh\n"
           "  --user-folder   keep high scores in $XDG_DATA_HOME/korvane\n"
           "                  (~/.local/share/korvane), as the desktop menu entry does;\n"
           "                  an installed game always keeps them there\n"
           "  --benchmark-frames N\n"
           "                  draw N frames of the main menu and exit, to time start-up\n"
           "  --benchmark-scene menu|busy\n"
           "                  with --benchmark-frames: show the menu or a busy level 10\n"
           "                  (a fixed scene, replayed every 40 frames), say \"first frame\n"
           "                  shown\" once the first is on screen and the rate at the end\n"
           "  --record FILE   play one game straight away and record it into FILE;\n"
           "                  exits when the game ends. With --practice, --two-players\n"
           "                  or --bot-duel (also --headless), record that duel; with --host\n"
           "                  or --join, this side of the network duel\n"
           "  --replay FILE   show the game or duel recorded in FILE at the pace it was\n"
           "                  played, then exit (Escape leaves)\n"
           "  --practice easy|normal|hard\n"
           "                  duel a computer pilot of that skill straight away\n"
           "  --two-players   a duel of two players at this keyboard straight away (the\n"
           "                  second on Z, C, S and Tab unless bound otherwise)\n"
           "  --bot-duel SKILL:SKILL\n"
           "                  watch two computer pilots duel (as in --bot-duel hard:easy)\n"
           "  --headless      with --bot-duel or --replay: no window and no sound, as fast\n"
           "                  as the machine runs; print \"result A B SECONDS\" for a duel\n"
           "                  (the host's frags, the joining side's and the seconds of\n"
           "                  play) or \"score N level L\" for a game, and exit\n"
           "  --seed N        with a duel or --benchmark-scene menu: the seed of its draws\n"
           "                  (0 to 4294967295), so that the same seed plays the same duel\n"
           "                  or draws the same menu\n"
           "  --frag-limit N  with a duel: the frags that win it, 1 to 30 (default 10)\n"
           "  --host          host a network duel straight away, on port 16777\n"
           "  --join ADDRESS  join the network duel hosted at ADDRESS straight away\n"
           "                  (as 127.0.0.1 or 127.0.0.1:16777)\n"
           "  --autopilot easy|normal|hard\n"
           "                  with --host or --join: a computer pilot flies your ship\n"
           "  --no-attract    the main menu, left alone, never shows a computer duel\n"
           "  --version       print the version and exit\n"
           "  --help          print this help and exit, whatever else is given\n"
           "\n"
           "An option's value may also follow an '=', as in --data=DIR.\n";
}
