#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Shared machines drift, so no absolute time is worth much on its own: every
// figure is set against a floor measured in the same run. The reporter prints
// Google Benchmark's usual table and keeps each benchmark's result; the
// summary then prints every figure beside its floor, the ratio and the goal.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    bool has(const std::string& name) const { return results_.count(name) != 0; }
    // Time per iteration in microseconds (manual time where a benchmark uses it).
    double micros(const std::string& name) const;
    double counter(const std::string& name, const std::string& counterName) const;

private:
    struct Result {
        double micros = 0.0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results_;
};

// What a figure must do to meet its goal.
enum class Goal {
    None,
    RatioAtMost,  // value / floor <= goal
    RatioAtLeast, // value / floor >= goal
    ValueAtMost,  // value <= goal, in the figure's unit
};

// One line of the summary: a value, the floor it is set against, and the goal.
struct Figure {
    std::string label;
    double value;
    double floor;
    std::string unit;
    Goal kind = Goal::None;
    double goal = 0.0;
};

void printSummary(const std::string& title, const std::vector<Figure>& figures);
