#include "platform/Modules.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cstring>
#include <string>

#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Error.h"

namespace platform {

void Modules::init(bool unseen)
{
    if (initialised_)
        return;
#ifdef __EMSCRIPTEN__
    // A page has its canvas, and no other way to OpenGL.
    (void)unseen;
#else
    if (unseen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
    // Core: clock and events.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw Error(std::string("Could not start the core library: ") + SDL_GetError());
    // Read when the display comes up: the game's window leaves the desktop's compositor running.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Display: video, PNG loading, fonts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw Error(std::string("Could not open the video display: ") + SDL_GetError());
    requireDisplay();
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        throw Error(std::string("Could not start PNG loading: ") + IMG_GetError());
    if (TTF_Init() != 0)
        throw Error(std::string("Could not start font rendering: ") + TTF_GetError());
    // Game controllers are optional: without them the keyboard plays as ever.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    initialised_ = true;
}

// Without a display SDL falls back to a driver that draws into memory: the
// game would run on, unseen, for ever. Those drivers are used only when they
// are asked for by name, as the tests do.
void Modules::requireDisplay()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked && asked[0] != '\0')
        return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    throw NoDisplay(std::string("no display: no window can be opened here (DISPLAY is ") +
                    (SDL_getenv("DISPLAY") ? std::string("\"") + SDL_getenv("DISPLAY") + "\"" : "not set") +
                    " and no other video driver works); set SDL_VIDEODRIVER to choose one");
}

void Modules::deinit() { shutDown(true); }

void Modules::deinitForExit() { shutDown(false); }

void Modules::shutDown(bool closeAudio)
{
    if (!initialised_)
        return;
    if (closeAudio)
        Audio::close();
    else
        Audio::stopForExit();
    Display::close();
    TTF_Quit();
    IMG_Quit();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL_Quit would close the device that was left open.
    if (Audio::isOpen())
        SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    else
        SDL_Quit();
    initialised_ = false;
}

} // namespace platform
