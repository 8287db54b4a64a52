// Peak resident memory of a scripted minute of single-player play, drawn
// frame by frame on a hand-driven clock, beside the peak of the bare window
// and OpenGL context in the same process. Run by scripts/bench.sh; not part
// of CTest.

#include <GL/gl.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "RatioReport.h"
#include "app/LiveInput.h"
#include "app/Runner.h"
#include "game/SinglePlayerGame.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"

namespace {

using platform::Key;
using platform::Keyboard;

constexpr unsigned gameSeed = 7;
constexpr int frameMs = 16;
constexpr int gameMs = 60 * 1000;

double windowPeakMegabytes = 0.0;

// VmHWM of /proc/self/status: the most this process has ever held resident.
double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kilobytes = 0.0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

// The player's hands: fire held all the time, a left turn for the first half
// of every two seconds and thrust for the first 0.3 s of every three.
void pressKeys(int ms)
{
    Keyboard::setDown(Key::Space, true);
    Keyboard::setDown(Key::Left, ms % 2000 < 1000);
    Keyboard::setDown(Key::Up, ms % 3000 < 300);
}

// Every frame as the game's own loop has it, but without the 10 ms sleep, and
// finished before the next: the offscreen driver's swap returns at once where
// a real display's waits, and unfinished frames would pile up in the software
// renderer (some 30 MB a second) and be counted as the game's. A game that
// ends is started afresh, as R would, so the minute stays in play.
void scriptedMinute(benchmark::State& state)
{
    for (auto _ : state) {
        std::srand(gameSeed);
        SinglePlayerGame game(platform::Clock::now());
        LiveInput frames;
        for (int ms = 0; ms < gameMs; ms += frameMs) {
            pressKeys(ms);
            game.draw();
            platform::Display::flip();
            glFinish();
            platform::Display::keepAlive();
            platform::Clock::advance(frameMs);
            game.advanceFrame(frames.read());
            deliverSounds();
            if (game.session.state == SinglePlayerGame::GameOver || game.session.state == SinglePlayerGame::EnterName)
                game.session.restart();
        }
        state.counters["level"] = game.session.level;
    }
    Keyboard::releaseAll();
    state.counters["peak_MB"] = peakResidentMegabytes();
    state.counters["window_peak_MB"] = windowPeakMegabytes;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchEnvironment environment([] { windowPeakMegabytes = peakResidentMegabytes(); });
    benchmark::RegisterBenchmark("ScriptedMinute", scriptedMinute)->Iterations(1)->Unit(benchmark::kSecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.has("ScriptedMinute"))
        printSummary("Memory (floor: the bare window and OpenGL context in the same process)",
                     {{"peak resident, 60 s of play", reporter.counter("ScriptedMinute", "peak_MB"),
                       reporter.counter("ScriptedMinute", "window_peak_MB"), "MB", 100.0, true}});
    benchmark::Shutdown();
    return 0;
}
