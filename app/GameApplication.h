#pragma once

#include <string>

// The application object: brings the libraries, the window, the OpenGL state,
// the resources and the font up in a fixed order, runs the main menu, and
// shuts down again. A platform::Error that nobody else caught ends up here and
// is reported on the console.
class GameApplication {
public:
    GameApplication() = default;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;
    ~GameApplication();

    // The program's entry; the arguments are not used. Always returns 0.
    int main(int argc, char** argv);

    std::string title() const { return "Korvane"; }

    // Where resource.dat is read from: the working directory, or else the data
    // folder that the build writes beside the executable.
    static std::string resourceDescriptionPath();

    // The OpenGL state and projection that every screen draws with.
    static void setFixedGlState();
};
