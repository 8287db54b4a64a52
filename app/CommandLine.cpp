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
        } else if (argument == "--data") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return fail("option --data needs a folder");
            result.dataFolder = arguments[++i];
        } else if (argument.rfind("--data=", 0) == 0) {
            result.dataFolder = argument.substr(7);
            if (result.dataFolder.empty())
                return fail("option --data needs a folder");
        } else {
            return fail("unknown option '" + argument + "'");
        }
    }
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
           "  --version       print the version and exit\n"
           "  --help          print this help and exit\n";
}
