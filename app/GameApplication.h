#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ResourceManager.h"

struct CommandLine;
struct Replay;

// The application object: brings the libraries, the window, the OpenGL state,
// the resources and the font up in a fixed order, runs the main menu, and
// shuts down again. A platform::Error that nobody else caught ends up here, is
// reported on the console, and ends the program with exit status 1; so does
// running out of memory.
class GameApplication {
public:
    GameApplication() = default;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;
    ~GameApplication();

    // The program's entry. Without options it plays and returns 0; --help and
    // --version print and return 0; an unknown option returns 2. --record and
    // --replay return 0 once the game or duel was recorded or shown, and so
    // does --headless once it has printed its result. Whatever could
    // not start or broke off (a missing resource.dat, a file that could not
    // be read or written, a recording that could not be kept) returns 1.
    int main(int argc, char** argv);

    std::string title() const { return "Korvane"; }

    // Where resource.dat is read from: the folder given with --data, else the
    // working directory, else the data folder the build writes beside the
    // executable, else the installed share/korvane beside its bin folder.
    static std::string resourceDescriptionPath(const std::string& dataFolder = "");

    // The OpenGL state and projection that every screen draws with.
    static void setFixedGlState();

private:
    int run(const std::string& program, const std::vector<std::string>& arguments);
    // `replay` is the recording that --replay named, already read.
    int play(const CommandLine& options, const Replay* replay);

    // Loaded once at start-up; the menus' pictures and the font every mode
    // prints in come from here.
    std::unique_ptr<platform::ResourceManager> resources_;
};
