/*
 * Brings up the window, then the game's resources, and keeps the loaded things in file-wide
 * variables that the static accessors hand out. The accessors dereference these unchecked, so they
 * may be called only while a BenchEnvironment exists.
 */
#include "BenchEnvironment.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/GameApplication.h"
#include "effects/Background.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "view/WorldPictures.h"

namespace {

std::unique_ptr<platform::ResourceManager> loadedResources;
view::WorldPictures loadedPictures;
std::optional<view::Look> loadedLook;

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
    // Teardown runs against the order of loading: what was built from the resources goes before
    // them, and the modules go last.
    loadedLook.reset();
    loadedPictures = {};
    loadedResources.reset(); // owns the font as well
    modules_.deinit();
}

const platform::Font& BenchEnvironment::font() { return loadedLook->font; }

const view::Look& BenchEnvironment::look() { return *loadedLook; }

platform::ResourceManager& BenchEnvironment::resources() { return *loadedResources; }

void BenchEnvironment::openWindow()
{
    // The final 0 keeps a value already in the environment. Both variables must be set before the
    // modules start, because SDL reads them when it initialises.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    modules_.init();
    platform::Display::setVideoMode(1024, 768, false, "Korvane benchmarks");
    platform::Display::setVsync(false);
}

void BenchEnvironment::loadGame()
{
    loadedResources = std::make_unique<platform::ResourceManager>(KORVANE_BENCH_DATA_DIR "/resource.dat");
    const platform::Font& font = *loadedResources->font("Fonts/font");
    GameApplication::setFixedGlState();
    loadedPictures.load(*loadedResources);
    loadedLook.emplace(view::Look{font, loadedPictures});
    platform::Clock::setManual(true);
    platform::Clock::set(100000);
    platform::Keyboard::releaseAll();
}
