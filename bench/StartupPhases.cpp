// What each step of start-up costs, in the order GameApplication::play takes
// them, up to the first menu frame on screen and on to a clean exit after it.
// Every run prints one line of "step milliseconds" pairs; scripts/bench.sh
// runs it as often as the start-up figure and prints each step's median.
// The resources are read and decoded beside the window's opening, as the game
// does it: "loading" is what that took on its own thread, and "resources" how
// long the first frame still had to wait for it once the window was open.

#include <chrono>
#include <cstdio>

#include "app/GameApplication.h"
#include "core/Frame.h"
#include "effects/Background.h"
#include "menus/MainMenu.h"
#include "platform/Audio.h"
#include "platform/BackgroundJob.h"
#include "platform/Display.h"
#include "platform/Modules.h"
#include "platform/ResourceManager.h"
#include "render/Canvas.h"
#include "view/Look.h"
#include "view/WorldPictures.h"

namespace {

class Laps {
public:
    void lap(const char* step)
    {
        const auto now = Clock::now();
        std::printf("%s %.2f ", step, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_ = Clock::now();
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void showFrame(MainMenu& menu, const view::Look& look)
{
    menu.draw(look);
    render::flush();
    platform::Display::flip();
    render::finish();
}

} // namespace

int main()
{
    Laps laps;
    platform::Modules modules;
    modules.init();
    laps.lap("sdl");
    platform::ResourceManager* resources = nullptr;
    double loadingMs = 0.0;
    platform::keepLargeBlocksApart();
    platform::BackgroundJob loading([&resources, &loadingMs] {
        const auto start = std::chrono::steady_clock::now();
        resources = new platform::ResourceManager(KORVANE_BENCH_DATA_DIR "/resource.dat");
        resources->checkFiles();
        resources->font("Fonts/font");
        resources->decodeAtlas("Atlas/backdrop");
        resources->decodeAtlas("Atlas/menu");
        loadingMs = msSince(start);
    });
    platform::Display::setVideoMode(platform::Display::logicalWidth, platform::Display::logicalHeight, false,
                                    "Korvane");
    platform::Display::setVsync(false);
    laps.lap("window+context");
    loading.wait();
    const platform::Font& font = *resources->font("Fonts/font");
    laps.lap("resources");
    GameApplication::setFixedGlState();
    view::WorldPictures pictures;
    pictures.load(*resources);
    const view::Look look{font, pictures};
    laps.lap("gl-setup");
    {
        MainMenu menu(0, MenuPictures::load(*resources));
        menu.frame(Frame::at(0, Frame::nominalMs, Controls{}));
        showFrame(menu, look);
        laps.lap("first-frame");
        showFrame(menu, look);
        laps.lap("second-frame");
        platform::Audio::open(KORVANE_BENCH_DATA_DIR "/sounds", true);
        laps.lap("sound-open");
    }
    // As the game ends: the sound stopped but its device left open.
    modules.deinitForExit();
    laps.lap("exit");
    delete resources;
    laps.lap("resources-freed");
    std::printf("loading(beside) %.2f \n", loadingMs);
    return 0;
}
