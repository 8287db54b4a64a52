#include "app/CommandLine.h"

namespace {

// A frame count of 1 to 1000000 in plain digits; 0 for anything else.
int parseFrameCount(const std::string& text)
{
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int count = std::stoi(text);
    return count <= 1000000 ? count : 0;
}

// A file name for an option: the next argument, unless there is none or it
// is another option (a file whose name starts with '-' can be given as ./-x).
bool takeFileName(const std::vector<std::string>& arguments, size_t& i, std::string& file)
{
    if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1][0] == '-')
        return false;
    file = arguments[++i];
    return true;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments)
{
    CommandLine result;
    auto fail = [&result](const std::string& why) {
        result.action = Action::Fail;
        result.error = why + " (see --help)";
        return result;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            result.action = Action::ShowHelp;
        } else if (argument == "--version") {
            if (result.action != Action::ShowHelp)
                result.action = Action::ShowVersion;
        } else if (argument == "--windowed") {
            result.fullscreen = false;
        } else if (argument == "--fullscreen") {
            result.fullscreen = true;
        } else if (argument == "--no-sound") {
            result.sound = false;
        } else if (argument == "--no-vsync") {
            result.vsync = false;
        } else if (argument == "--user-folder") {
            result.userFolder = true;
        } else if (argument == "--benchmark-frames") {
            result.benchmarkFrames = i + 1 < arguments.size() ? parseFrameCount(arguments[++i]) : 0;
            if (result.benchmarkFrames == 0)
                return fail("option --benchmark-frames needs a number of frames from 1 to 1000000");
        } else if (argument == "--benchmark-scene") {
            const std::string scene = i + 1 < arguments.size() ? arguments[++i] : "";
            if (scene != "menu" && scene != "busy")
                return fail("option --benchmark-scene needs 'menu' or 'busy'");
            result.benchmarkScene = scene == "busy" ? BenchmarkScene::Busy : BenchmarkScene::Menu;
        } else if (argument == "--data") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return fail("option --data needs a folder");
            result.dataFolder = arguments[++i];
        } else if (argument.rfind("--data=", 0) == 0) {
            result.dataFolder = argument.substr(7);
            if (result.dataFolder.empty())
                return fail("option --data needs a folder");
        } else if (argument == "--record") {
            if (!takeFileName(arguments, i, result.recordFile))
                return fail("option --record needs a file to record into");
        } else if (argument == "--replay") {
            if (!takeFileName(arguments, i, result.replayFile))
                return fail("option --replay needs a recorded file to play");
        } else {
            return fail("unknown option '" + argument + "'");
        }
    }
    if (!result.recordFile.empty() && !result.replayFile.empty())
        return fail("options --record and --replay cannot be used together");
    if (result.benchmarkScene && result.benchmarkFrames == 0)
        return fail("option --benchmark-scene needs --benchmark-frames");
    if (result.benchmarkFrames > 0 && (!result.recordFile.empty() || !result.replayFile.empty()))
        return fail("option --benchmark-frames cannot be used with --record or --replay");
    return result;
}

std::string CommandLine::usage(const std::string& program)
{
    return "Usage: " + program + " [options]\n"
           "Korvane, an arcade space shooter.\n"
           "\n"
           "  --windowed      play in a 1024x768 window\n"
           "  --fullscreen    play full screen (the default unless fullscreen.fix exists)\n"
           "  --data DIR      read resource.dat and the art from DIR\n"
           "  --no-sound      play without sound\n"
           "  --no-vsync      do not wait for the display's refresh\n"
           "  --user-folder   keep high scores in $XDG_DATA_HOME/korvane\n"
           "                  (~/.local/share/korvane), as the desktop menu entry does\n"
           "  --benchmark-frames N\n"
           "                  draw N frames of the main menu and exit, to time start-up\n"
           "  --benchmark-scene menu|busy\n"
           "                  with --benchmark-frames: show the menu or a busy level 10\n"
           "                  (a fixed scene, replayed every 40 frames), say \"first frame\n"
           "                  shown\" once the first is on screen and the rate at the end\n"
           "  --record FILE   play one game straight away and record it into FILE;\n"
           "                  exits when the game ends\n"
           "  --replay FILE   show the game recorded in FILE, then exit (Escape leaves)\n"
           "  --version       print the version and exit\n"
           "  --help          print this help and exit\n";
}
