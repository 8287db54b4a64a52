// The floor for the frames-per-second figure: a bare window showing the quads
// of the busy level-10 scene, one vertex-array draw call per texture, frame
// after frame, with nothing else in its loop. The quads are the scene's own,
// caught from one cycle of its drawing before the count starts; the window,
// context and textures are the game's. Prints its rate the way
// `korvane --benchmark-frames N --benchmark-scene busy` does, so that
// process_bench can read both. Run by scripts/bench.sh under Xvfb.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchEnvironment.h"
#include "DrawCapture.h"
#include "app/BusyScene.h"
#include "platform/Display.h"
#include "render/Canvas.h"

namespace {

std::vector<DrawCapture::Frame> captureCycle()
{
    std::vector<DrawCapture::Frame> cycle;
    BusyScene scene(BenchEnvironment::look());
    scene.rebuild(true);
    while (!scene.cycleDone()) {
        scene.update();
        cycle.push_back(DrawCapture::capture([&scene] {
            scene.draw();
            render::flush();
        }));
    }
    render::finish();
    return cycle;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: fps_floor FRAMES\n");
        return 2;
    }
    BenchEnvironment environment;
    const std::vector<DrawCapture::Frame> cycle = captureCycle();
    // Counted as the game counts its frames: the first frame's announcement
    // is left out, the drawing still under way at the end is not.
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        platform::Display::keepAlive();
        DrawCapture::draw(cycle[static_cast<size_t>(i) % cycle.size()]);
        platform::Display::flip();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (i == 0) {
            render::finish();
            std::puts("first frame shown");
            std::fflush(stdout);
        }
    }
    const auto start = Clock::now();
    render::finish();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("benchmark: %d frames in %.1f ms, %.1f frames a second\n", frames, seconds * 1000.0, frames / seconds);
    return 0;
}
