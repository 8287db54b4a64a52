// Frame, world-update, collision and particle benchmarks of the single-player
// game, each timed alternately with its floor. Run by scripts/bench.sh; not
// part of CTest.

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "BusyScene.h"
#include "DrawFloor.h"
#include "PackedFloors.h"
#include "PairedTimer.h"
#include "RatioReport.h"
#include "effects/FragmentBurst.h"
#include "world/GameObject.h"

namespace {

constexpr int burstCount = 100;
constexpr int fragmentsPerBurst = 80;
constexpr int burstUpdatesPerEmission = 40; // the shortest fragment lives 45 updates

// What one measured cycle of the scene contains, recorded once before the
// benchmarks so that the floors replay exactly the same amount of work.
struct CycleRecord {
    DrawFloor drawing;
    std::vector<BusyScene::Census> census; // taken before each frame's update

    void record()
    {
        BusyScene scene;
        scene.rebuild(true);
        while (!scene.cycleDone()) {
            census.push_back(scene.census());
            scene.update();
            drawing.capture([&scene] { scene.draw(); });
        }
    }

    int largest(int BusyScene::Census::*field) const
    {
        int most = 0;
        for (const auto& c : census)
            most = std::max(most, c.*field);
        return most;
    }

    double average(int BusyScene::Census::*field) const
    {
        double total = 0.0;
        for (const auto& c : census)
            total += c.*field;
        return total / static_cast<double>(census.size());
    }
};

CycleRecord* cycle = nullptr;

// The floor draws the frame that the scene has just drawn.
void busyFrame(benchmark::State& state)
{
    BusyScene scene;
    scene.rebuild(true);
    PairedTimer timer;
    for (auto _ : state) {
        if (scene.cycleDone())
            scene.rebuild(true);
        timer.figure(state, [&scene] {
            scene.update();
            scene.draw();
            glFinish();
        });
        const int frame = scene.frame() - 1;
        timer.floor([frame] {
            cycle->drawing.draw(frame);
            glFinish();
        });
    }
    timer.report(state);
    state.counters["quads"] = cycle->drawing.averageQuads();
}

// Without drawing nothing wraps the ship's bullets and the ship at the arena
// edges (the collision tests wrap the others): they drift on past the edge for
// at most one cycle, 0.5 s of flight, before the scene is rebuilt.
void worldUpdate(benchmark::State& state)
{
    BusyScene scene;
    scene.rebuild(false);
    PackedParticles packed(cycle->largest(&BusyScene::Census::particles) +
                           cycle->largest(&BusyScene::Census::objects));
    PairedTimer timer;
    for (auto _ : state) {
        if (scene.cycleDone())
            scene.rebuild(false);
        const auto& c = cycle->census[static_cast<size_t>(scene.frame())];
        timer.figure(state, [&scene] { scene.update(); });
        timer.floor([&] {
            packed.step(c.particles + c.objects, BusyScene::frameSeconds);
            benchmark::ClobberMemory();
        });
    }
    benchmark::DoNotOptimize(packed.checksum());
    timer.report(state);
    state.counters["things"] = cycle->average(&BusyScene::Census::particles) +
                               cycle->average(&BusyScene::Census::objects);
}

void collisionPass(benchmark::State& state)
{
    BusyScene scene;
    scene.rebuild(false);
    PackedCircles circles(256);
    PairedTimer timer;
    for (auto _ : state) {
        if (scene.cycleDone())
            scene.rebuild(false);
        const int tests = cycle->census[static_cast<size_t>(scene.frame())].collisionTests;
        scene.move();
        timer.figure(state, [&scene] { scene.collide(); });
        timer.floor([&] { benchmark::DoNotOptimize(circles.overlaps(tests)); });
    }
    timer.report(state);
    state.counters["tests"] = cycle->average(&BusyScene::Census::collisionTests);
}

// A still object for the bursts to start from.
class Anchor : public GameObject {
public:
    void update(float) override {}
    void draw() override {}
    void hit() override {}
    bool isDead() override { return false; }
    bool isFinished() override { return false; }
    const char* typeName() const override { return "Anchor"; }
};

void particleUpdate(benchmark::State& state)
{
    constexpr int count = burstCount * fragmentsPerBurst;
    Anchor anchor;
    auto bursts = std::make_unique<std::array<FragmentBurst, burstCount>>();
    PackedParticles packed(count);
    PairedTimer timer;
    int updates = burstUpdatesPerEmission;
    for (auto _ : state) {
        if (updates == burstUpdatesPerEmission) {
            for (FragmentBurst& burst : *bursts) {
                burst.owner = &anchor;
                burst.particles.fill(Particle{});
                burst.next = 0;
                burst.emit(fragmentsPerBurst);
            }
            updates = 0;
        }
        timer.figure(state, [&bursts] {
            for (FragmentBurst& burst : *bursts)
                burst.update(BusyScene::frameSeconds);
        });
        timer.floor([&packed] {
            packed.step(count, BusyScene::frameSeconds);
            benchmark::ClobberMemory();
        });
        ++updates;
    }
    benchmark::DoNotOptimize(packed.checksum());
    timer.report(state);
}

void registerAll()
{
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> all[] = {
        {"BusyFrame", busyFrame},
        {"WorldUpdate", worldUpdate},
        {"CollisionPass", collisionPass},
        {"ParticleUpdate", particleUpdate},
    };
    for (const auto& [name, function] : all)
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

void summarise(const RatioReporter& r)
{
    std::vector<Figure> figures;
    auto add = [&](const char* label, const char* name, double goal, bool absolute) {
        if (r.has(name))
            figures.push_back({label, r.micros(name), r.counter(name, "floor_us"), "us", goal, absolute});
    };
    add("busy frame (update+draw+finish)", "BusyFrame", 1.5, false);
    add("world update, no drawing", "WorldUpdate", 50.0, true);
    add("collision pass (updateWorld)", "CollisionPass", 0.0, false);
    add("100 fragment bursts, one update", "ParticleUpdate", 0.0, false);
    printSummary("Frame benchmarks (each floor timed alternately with its figure)", figures);
    std::printf("busy scene: %.0f quads a frame (GL feedback), %.0f live particles and %.0f objects to move, "
                "%.0f circle tests a collision pass\n",
                cycle->drawing.averageQuads(), cycle->average(&BusyScene::Census::particles),
                cycle->average(&BusyScene::Census::objects),
                cycle->average(&BusyScene::Census::collisionTests));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchEnvironment environment;
    CycleRecord record;
    record.record();
    cycle = &record;
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summarise(reporter);
    benchmark::Shutdown();
    return 0;
}
