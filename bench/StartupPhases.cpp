// What each step of start-up costs, in the order GameApplication::play takes
// them, up to the first menu frame on screen and on to a clean exit after it.
// Every run prints one line of "step milliseconds" pairs; scripts/bench.sh
// runs it as often as the start-up figure and prints each step's median.

#include <chrono>
#include <cstdio>

#include "app/GameApplication.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "effects/Background.h"
#include "menus/MainMenu.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Modules.h"
#include "render/Canvas.h"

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

void showFrame(MainMenu& menu)
{
    menu.draw();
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
    platform::Display::setVideoMode(platform::Display::logicalWidth, platform::Display::logicalHeight, false,
                                    "Korvane");
    platform::Display::setVsync(false);
    laps.lap("window+context");
    resourceManager = new platform::ResourceManager(KORVANE_BENCH_DATA_DIR "/resource.dat");
    gameFont = resourceManager->font("Fonts/font");
    laps.lap("font");
    GameApplication::setFixedGlState();
    loadBackgroundTextures();
    laps.lap("backdrop-atlas");
    {
        MainMenu menu(0);
        laps.lap("menu-atlas");
        menu.frame(Frame::at(0, Frame::nominalMs, Controls{}));
        showFrame(menu);
        laps.lap("first-frame");
        showFrame(menu);
        laps.lap("second-frame");
        platform::Audio::open(KORVANE_BENCH_DATA_DIR "/sounds", true);
        laps.lap("sound-open");
    }
    platform::Audio::close();
    laps.lap("sound-close");
    delete resourceManager;
    resourceManager = nullptr;
    gameFont = nullptr;
    modules.deinit();
    laps.lap("rest-of-exit");
    std::printf("\n");
    return 0;
}
