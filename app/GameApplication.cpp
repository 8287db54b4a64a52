#include "app/GameApplication.h"

#include <GL/gl.h>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/CommandLine.h"
#include "app/Globals.h"
#include "effects/Background.h"
#include "menus/MainMenu.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Modules.h"
#include "platform/Paths.h"

namespace {

// A window is asked for by the mere presence of this file; it is never read.
void probeFullscreenFix()
{
    try {
        platform::InputFile marker("fullscreen.fix");
        fullscreenFlag = false;
        marker.close();
    } catch (const platform::Error&) {
        // No marker: full screen, as the flag already says.
    }
}

} // namespace

GameApplication::~GameApplication()
{
    delete resourceManager; // owns gameFont as well
    resourceManager = nullptr;
    gameFont = nullptr;
}

std::string GameApplication::resourceDescriptionPath(const std::string& dataFolder)
{
    const std::string name = "resource.dat";
    if (!dataFolder.empty())
        return dataFolder + "/" + name;
    if (platform::fileExists(name))
        return name;
    std::string beside = platform::executableFolder() + "data/" + name;
    if (platform::fileExists(beside))
        return beside;
    return name;
}

void GameApplication::setFixedGlState()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    platform::Display::applyViewport();
    glShadeModel(GL_FLAT);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 768, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int GameApplication::main(int argc, char** argv)
{
    CommandLine options = CommandLine::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    const std::string program = argc > 0 ? argv[0] : "korvane";
    switch (options.action) {
    case CommandLine::Action::ShowHelp:
        std::cout << CommandLine::usage(program);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::cout << title() << " " << KORVANE_VERSION << std::endl;
        return 0;
    case CommandLine::Action::Fail:
        std::cerr << program << ": " << options.error << std::endl;
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    return play(options);
}

int GameApplication::play(const CommandLine& options)
{
    platform::Console console("Korvane Console", 80, 25);
    try {
        platform::Modules modules;
        modules.init();
        probeFullscreenFix();
        if (options.fullscreen)
            fullscreenFlag = *options.fullscreen;
        platform::Display::setVideoMode(platform::Display::logicalWidth, platform::Display::logicalHeight,
                                        fullscreenFlag, title());
        platform::Display::setVsync(options.vsync);
        std::srand(platform::Clock::now());
        resourceManager = new platform::ResourceManager(resourceDescriptionPath(options.dataFolder));
        gameFont = resourceManager->font("Fonts/font");
        setFixedGlState();
        loadBackgroundTextures();

        MainMenu menu;
        menu.run();
        modules.deinit();
    } catch (const platform::Error& error) {
        std::cout << "Exception caught: " << error.what() << std::endl;
        console.closePrompt();
    }
    return 0;
}
