#include "BenchEnvironment.h"

#include <cstdlib>

#include "app/GameApplication.h"
#include "core/Globals.h"
#include "effects/Background.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "view/WorldPictures.h"

namespace {

const platform::Font* loadedFont = nullptr;

} // namespace

BenchEnvironment::BenchEnvironment(const std::function<void()>& windowOpen)
{
    openWindow();
    if (windowOpen)
        windowOpen();
    loadGame();
}

BenchEnvironment::~BenchEnvironment()
{
    delete resourceManager; // owns the font as well
    resourceManager = nullptr;
    loadedFont = nullptr;
    modules_.deinit();
}

const platform::Font& BenchEnvironment::font() { return *loadedFont; }

void BenchEnvironment::openWindow()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    modules_.init();
    platform::Display::setVideoMode(1024, 768, false, "Korvane benchmarks");
    platform::Display::setVsync(false);
}

void BenchEnvironment::loadGame()
{
    resourceManager = new platform::ResourceManager(KORVANE_BENCH_DATA_DIR "/resource.dat");
    loadedFont = resourceManager->font("Fonts/font");
    GameApplication::setFixedGlState();
    view::loadPictures(*resourceManager);
    platform::Clock::setManual(true);
    platform::Clock::set(100000);
    platform::Keyboard::releaseAll();
}
