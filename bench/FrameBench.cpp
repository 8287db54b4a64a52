// Frame, drawing, world-update, collision and particle benchmarks of the
// single-player game, each timed alternately with its floor. Run by
// scripts/bench.sh; not part of CTest.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "CoverageBreakdown.h"
#include "DrawCapture.h"
#include "PackedFloors.h"
#include "PairedTimer.h"
#include "RatioReport.h"
#include "SceneCensus.h"
#include "core/Arena.h"
#include "duel/ComputerDuel.h"
#include "duel/DuelGame.h"
#include "effects/FragmentBurst.h"
#include "render/Canvas.h"
#include "world/GameObject.h"

namespace {

constexpr int burstCount = 100;
constexpr int fragmentsPerBurst = 80;
constexpr int burstUpdatesPerEmission = 40; // the shortest fragment lives 45 updates

// What one measured cycle of the scene contains, recorded once before the
// benchmarks so that the floors replay exactly the same amount of work: what
// each frame had to move and test (taken before its update), what its drawing
// sent to OpenGL and what the drawing layer counted for it.
struct CycleRecord {
    std::vector<SceneCensus> census;
    std::vector<DrawCapture::Frame> drawing;
    std::vector<render::Stats> stats;

    void record()
    {
        BusyScene scene(BenchEnvironment::look());
        scene.rebuild(true);
        render::finish();
        while (!scene.cycleDone()) {
            census.push_back(SceneCensus::take(scene));
            scene.update();
            render::resetStats();
            drawing.push_back(DrawCapture::capture([&scene] {
                scene.draw();
                render::flush();
            }));
            stats.push_back(render::stats());
            render::finish();
        }
    }

    template <class Record, class Field>
    static double largest(const std::vector<Record>& records, Field Record::*field)
    {
        double most = 0;
        for (const auto& r : records)
            most = std::max(most, static_cast<double>(r.*field));
        return most;
    }

    template <class Record, class Field>
    static double average(const std::vector<Record>& records, Field Record::*field)
    {
        double total = 0.0;
        for (const auto& r : records)
            total += static_cast<double>(r.*field);
        return total / static_cast<double>(records.size());
    }

    int largest(int SceneCensus::*field) const { return static_cast<int>(largest(census, field)); }
    double average(int SceneCensus::*field) const { return average(census, field); }

    // The textures a frame used at most: the floor's draw calls.
    int mostTextures() const
    {
        size_t most = 0;
        for (const auto& frame : drawing)
            most = std::max(most, frame.size());
        return static_cast<int>(most);
    }

    double averageQuads() const
    {
        double total = 0.0;
        for (const auto& frame : drawing)
            total += DrawCapture::quads(frame);
        return total / static_cast<double>(drawing.size());
    }
};

CycleRecord* cycle = nullptr;

// The frame as the game's loop has it (update, the game's own drawing through
// the drawing layer, everything sent and finished), against the quads that
// frame sent drawn back one draw call per texture. As in the loop, a frame's
// drawing is handed over as soon as it is queued and the next frame is played
// while it is drawn; each timed frame holds one update and one drawing, and
// ends with its picture finished.
void busyFrame(benchmark::State& state)
{
    BusyScene scene(BenchEnvironment::look());
    PairedTimer timer;
    bool played = false; // the frame about to be drawn was updated ahead
    for (auto _ : state) {
        if (scene.frame() == 0 || scene.cycleDone()) {
            scene.rebuild(true);
            render::finish();
            played = false;
        }
        int drawn = 0;
        timer.figure(state, [&scene, &played, &drawn] {
            if (!played)
                scene.update();
            drawn = scene.frame();
            scene.draw();
            render::submit();
            played = !scene.cycleDone();
            if (played)
                scene.update();
            render::finish();
        });
        const auto& frame = cycle->drawing[static_cast<size_t>(drawn - 1)];
        timer.floor([&frame] {
            DrawCapture::draw(frame);
            render::finish();
        });
    }
    timer.report(state);
    state.counters["quads"] = cycle->averageQuads();
}

// The busy scene at a level of its own: the whole frame as busyFrame times it
// (update, drawing, finish), with what it had on screen, so that the cost of
// a frame can be set against the objects and quads that made it.
constexpr int growthLevels[] = {10, 20, 40};

void busyFrameAtLevel(benchmark::State& state, int level)
{
    BusyScene scene(BenchEnvironment::look(), level);
    scene.rebuild(true);
    render::finish();
    double objects = 0.0;
    double quads = 0.0;
    for (auto _ : state) {
        if (scene.cycleDone()) {
            scene.rebuild(true);
            render::finish();
        }
        const SceneCensus census = SceneCensus::take(scene);
        render::resetStats();
        const auto start = std::chrono::steady_clock::now();
        scene.update();
        scene.draw();
        render::finish();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        objects += census.objects + census.particles;
        quads += render::stats().quads;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["things"] = objects / frames;
    state.counters["quads"] = quads / frames;
}

std::string levelName(int level) { return "BusyLevel" + std::to_string(level); }

// How the frame grows from level 10 on: the cost of a thing on screen should
// stay about the same, the frame no worse than linear in what it shows.
void printGrowth(const RatioReporter& r)
{
    for (int level : growthLevels) {
        const std::string name = levelName(level);
        if (!r.has(name))
            continue;
        const double micros = r.micros(name);
        const double things = r.counter(name, "things");
        const double quads = r.counter(name, "quads");
        std::printf("busy frame at level %d: %.0f us for %.0f things on screen (objects and live particles) and %.0f "
                    "quads: %.3f us a thing, %.3f us a quad\n",
                    level, micros, things, quads, micros / things, micros / quads);
    }
}

// Without drawing nothing wraps the ship's bullets and the ship at the arena
// edges (the collision tests wrap the others): they drift on past the edge for
// at most one cycle, 0.5 s of flight, before the scene is rebuilt.
void worldUpdate(benchmark::State& state)
{
    BusyScene scene(BenchEnvironment::look());
    scene.rebuild(false);
    PackedParticles packed(cycle->largest(&SceneCensus::particles) + cycle->largest(&SceneCensus::objects));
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
    state.counters["things"] = cycle->average(&SceneCensus::particles) + cycle->average(&SceneCensus::objects);
}

void collisionPass(benchmark::State& state)
{
    BusyScene scene(BenchEnvironment::look());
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
    state.counters["tests"] = cycle->average(&SceneCensus::collisionTests);
}

// A still object for the bursts to start from.
class Anchor : public GameObject {
public:
    void update(float) override {}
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

// A whole headless computer duel, normal against normal to the menu's frag
// limit, on one of a few seeds in turn: how much game time it plays a second.
void computerDuel(benchmark::State& state)
{
    double gameSeconds = 0.0;
    uint32_t seed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ComputerDuelResult result = playComputerDuel(ComputerPilot::Skill::Normal, ComputerPilot::Skill::Normal,
                                                           1 + seed++ % 4, DuelGame::defaultFragLimit);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        gameSeconds += result.seconds;
    }
    state.counters["game_seconds"] = gameSeconds / static_cast<double>(state.iterations());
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
    for (int level : growthLevels)
        benchmark::RegisterBenchmark(levelName(level).c_str(), busyFrameAtLevel, level)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ComputerDuel", computerDuel)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Where the pixels of the cycle's busiest frame go, for a frame over budget.
void printCoverage()
{
    const auto& stats = cycle->stats;
    const auto busiest = std::max_element(
        stats.begin(), stats.end(), [](const auto& a, const auto& b) { return a.coveredPixels < b.coveredPixels; });
    const DrawCapture::Frame& frame = cycle->drawing[static_cast<size_t>(busiest - stats.begin())];
    constexpr size_t shown = 6;
    std::printf("busiest frame's %.2f Mpx by picture:", busiest->coveredPixels / 1e6);
    const auto shares = CoverageBreakdown().shares(frame);
    for (size_t i = 0; i < std::min(shown, shares.size()); ++i)
        std::printf("%s %s %.2f Mpx (%d quads)", i == 0 ? "" : ",", shares[i].picture.c_str(), shares[i].pixels / 1e6,
                    shares[i].quads);
    std::printf("; %.2f Mpx of it under quads drawn at 1%% brightness or less\n",
                CoverageBreakdown::faintPixels(frame) / 1e6);
}

void summarise(const RatioReporter& r)
{
    std::vector<Figure> figures;
    auto timed = [&](const char* label, const char* name, Goal kind, double goal) {
        if (r.has(name))
            figures.push_back({label, r.micros(name), r.counter(name, "floor_us"), "us", kind, goal});
    };
    timed("busy frame (update+draw+flush+finish)", "BusyFrame", Goal::RatioAtMost, 1.05);
    const auto& stats = cycle->stats;
    const double screenPixels = double(screenWidth) * screenHeight;
    figures.push_back({"covered pixels, busiest frame",
                       CycleRecord::largest(stats, &render::Stats::coveredPixels) / 1e6, screenPixels / 1e6, "Mpx",
                       Goal::ValueAtMost, 1.5});
    figures.push_back({"covered pixels, mean frame of the cycle",
                       CycleRecord::average(stats, &render::Stats::coveredPixels) / 1e6, screenPixels / 1e6, "Mpx",
                       Goal::ValueAtMost, 1.3});
    figures.push_back({"draw calls, busiest frame", CycleRecord::largest(stats, &render::Stats::drawCalls),
                       double(cycle->mostTextures()), "", Goal::ValueAtMost, 12});
    figures.push_back({"texture binds, busiest frame", CycleRecord::largest(stats, &render::Stats::textureBinds),
                       double(cycle->mostTextures()), "", Goal::None, 0});
    timed("world update, no drawing", "WorldUpdate", Goal::ValueAtMost, 50.0);
    timed("collision pass (updateWorld)", "CollisionPass", Goal::None, 0);
    timed("100 fragment bursts, one update", "ParticleUpdate", Goal::None, 0);
    printSummary("Frame benchmarks (each floor timed alternately with its figure; pixel floor: the screen, "
                 "call and bind floor: the textures a frame uses)",
                 figures);
    std::printf("busy scene: %.0f quads a frame (most %.0f), %.2f Mpx covered on average, %.1f draw calls and "
                "%.1f texture binds on average; %.0f live particles and %.0f objects to move, %.0f circle tests a "
                "collision pass\n",
                cycle->averageQuads(), CycleRecord::largest(stats, &render::Stats::quads),
                CycleRecord::average(stats, &render::Stats::coveredPixels) / 1e6,
                CycleRecord::average(stats, &render::Stats::drawCalls),
                CycleRecord::average(stats, &render::Stats::textureBinds), cycle->average(&SceneCensus::particles),
                cycle->average(&SceneCensus::objects), cycle->average(&SceneCensus::collisionTests));
    printCoverage();
    printGrowth(r);
    if (r.has("ComputerDuel"))
        std::printf("headless computer duel, normal against normal to %d frags: %.0f game seconds a wall second "
                    "(%.0f s of play in %.0f ms)\n",
                    DuelGame::defaultFragLimit,
                    r.counter("ComputerDuel", "game_seconds") / (r.micros("ComputerDuel") / 1e6),
                    r.counter("ComputerDuel", "game_seconds"), r.micros("ComputerDuel") / 1e3);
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
