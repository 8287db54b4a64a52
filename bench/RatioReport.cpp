/*
 * Turns Google Benchmark's runs into one stored result per figure, and prints the table that sets
 * figures against their floors. ReportRuns fills results_ as benchmarks are reported, so micros
 * and counter know only those seen so far and give 0 for the rest. printSummary works apart from
 * the reporter: its caller hands over finished figures, and goalText judges each one.
 */
#include "RatioReport.h"

#include <cstdio>

namespace {

// "BusyFrame/manual_time" and "BusyFrame" are the same figure.
std::string baseName(const std::string& name) { return name.substr(0, name.find('/')); }

double toMicros(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return value / 1e3;
    case benchmark::kMicrosecond:
        return value;
    case benchmark::kMillisecond:
        return value * 1e3;
    case benchmark::kSecond:
        return value * 1e6;
    }
    return value;
}

} // namespace

// With repetitions the median stands for the benchmark; without, its one run.
void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const std::string name = baseName(run.benchmark_name());
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // The first plain run is kept so that a figure without repetitions has a result. Later
        // repetitions are skipped, and a median, when one comes, overwrites what was kept; other
        // aggregates are dropped.
        if (!median && (run.run_type != Run::RT_Iteration || has(name)))
            continue;
        Result result;
        // The adjusted time is in the run's own unit, so figures registered with different units
        // compare only after this step: 2.5 ms is stored as 2500.
        result.micros = toMicros(run.GetAdjustedRealTime(), run.time_unit);
        for (const auto& [key, value] : run.counters)
            result.counters[key] = value.value;
        results_[name] = result;
    }
}

double RatioReporter::micros(const std::string& name) const
{
    auto it = results_.find(name);
    return it == results_.end() ? 0.0 : it->second.micros;
}

double RatioReporter::counter(const std::string& name, const std::string& counterName) const
{
    auto it = results_.find(name);
    if (it == results_.end())
        return 0.0;
    auto c = it->second.counters.find(counterName);
    return c == it->second.counters.end() ? 0.0 : c->second;
}

namespace {

std::string goalText(const Figure& f, double ratio)
{
    char text[64];
    switch (f.kind) {
    case Goal::None:
        return "-";
    case Goal::RatioAtMost:
        // The verdict uses the unrounded ratio: against a goal of 1.30, a ratio of 1.304 prints as
        // 1.30x and still reads MISSED.
        std::snprintf(text, sizeof text, "<= %.2fx %s", f.goal, ratio <= f.goal ? "met" : "MISSED");
        break;
    case Goal::RatioAtLeast:
        std::snprintf(text, sizeof text, ">= %.2fx %s", f.goal, ratio >= f.goal ? "met" : "MISSED");
        break;
    case Goal::ValueAtMost:
        std::snprintf(text, sizeof text, "<= %g %s %s", f.goal, f.unit.c_str(), f.value <= f.goal ? "met" : "MISSED");
        break;
    }
    return text;
}

} // namespace

void printSummary(const std::string& title, const std::vector<Figure>& figures)
{
    std::printf("\n%s\n", title.c_str());
    std::printf("%-40s %15s %15s %8s  %s\n", "figure", "value", "floor", "ratio", "goal");
    for (const Figure& f : figures) {
        const double ratio = f.floor > 0.0 ? f.value / f.floor : 0.0;
        std::printf("%-40s %10.2f %-4s %10.2f %-4s %7.2fx  %s\n", f.label.c_str(), f.value, f.unit.c_str(), f.floor,
                    f.unit.c_str(), ratio, goalText(f, ratio).c_str());
    }
    std::fflush(stdout);
}
