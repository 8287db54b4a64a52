#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

// Times a figure and its floor alternately, iteration by iteration, so that
// whatever else the machine is doing slows both alike and their ratio holds.
// The figure's time is the benchmark's manual time; the floor and the ratio
// become the counters floor_us and ratio.
class PairedTimer {
public:
    template <class Work>
    void figure(benchmark::State& state, Work work)
    {
        const double seconds = time(work);
        state.SetIterationTime(seconds);
        figureSeconds_ += seconds;
    }

    template <class Work>
    void floor(Work work)
    {
        floorSeconds_ += time(work);
        ++floorRuns_;
    }

    void report(benchmark::State& state) const
    {
        if (floorRuns_ == 0 || floorSeconds_ <= 0.0)
            return;
        state.counters["floor_us"] = floorSeconds_ / floorRuns_ * 1e6;
        state.counters["ratio"] = figureSeconds_ / floorSeconds_;
    }

private:
    template <class Work>
    static double time(Work& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double figureSeconds_ = 0.0;
    double floorSeconds_ = 0.0;
    long floorRuns_ = 0;
};
