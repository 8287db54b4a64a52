// The figures that only a whole process shows, each measured against a floor
// program run alternately with it, so that whatever else the machine does
// slows both alike. Run by scripts/bench.sh:
//
//   process_bench startup RUNS --game CMD... --floor CMD...
//       from the moment the process is started until it says "first frame
//       shown" on its output, and until it has exited; medians
//   process_bench memory RUNS --game CMD... --floor CMD...
//       proportional set size and private dirty pages (/proc/PID/smaps_rollup)
//       from the first shown frame until the process ends, at their highest;
//       medians over the runs
//   process_bench fps RUNS --game CMD... --floor CMD...
//       the rate each prints as "benchmark: ... , F frames a second"; medians
//
// A process that fails, or says nothing within a minute, fails the run.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RatioReport.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Command = std::vector<std::string>;

constexpr auto deadline = std::chrono::seconds(60);
constexpr int samplingMs = 2;
const std::string firstFrameLine = "first frame shown";

struct Memory {
    double pssMegabytes = 0.0;
    double privateDirtyMegabytes = 0.0;
};

struct Run {
    double firstFrameMs = 0.0;
    double exitMs = 0.0;
    double framesPerSecond = 0.0;
    Memory peak; // from the first shown frame on
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Memory readMemory(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory memory;
    std::string key;
    double kilobytes = 0.0;
    while (rollup >> key) {
        if (key == "Pss:" && rollup >> kilobytes)
            memory.pssMegabytes = kilobytes / 1024.0;
        else if (key == "Private_Dirty:" && rollup >> kilobytes)
            memory.privateDirtyMegabytes = kilobytes / 1024.0;
        rollup.ignore(4096, '\n');
    }
    return memory;
}

// Takes what the process said, line by line; remembers when the first frame
// was announced and the rate it reported.
class OutputReader {
public:
    OutputReader(Run& run, Clock::time_point start) : run_(run), start_(start) {}

    void take(const char* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            if (bytes[i] != '\n') {
                line_ += bytes[i];
                continue;
            }
            if (line_ == firstFrameLine && run_.firstFrameMs == 0.0)
                run_.firstFrameMs = msSince(start_);
            const size_t rate = line_.find(", ");
            if (line_.rfind("benchmark:", 0) == 0 && rate != std::string::npos)
                run_.framesPerSecond = std::atof(line_.c_str() + rate + 2);
            line_.clear();
        }
    }

    bool firstFrameShown() const { return run_.firstFrameMs > 0.0; }

private:
    Run& run_;
    Clock::time_point start_;
    std::string line_;
};

pid_t spawn(const Command& command, int outputFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("could not start " + command[0] + ": " + std::strerror(error));
    return pid;
}

Run runOnce(const Command& command, bool sampleMemory)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    Run run;
    const auto start = Clock::now();
    const pid_t pid = spawn(command, pipeFds[1]);
    close(pipeFds[1]);
    OutputReader reader(run, start);
    for (bool open = true; open;) {
        if (Clock::now() - start > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            throw std::runtime_error(command[0] + " did not finish within a minute");
        }
        pollfd output{pipeFds[0], POLLIN, 0};
        const bool sampling = sampleMemory && reader.firstFrameShown();
        if (poll(&output, 1, sampling ? samplingMs : 1000) > 0) {
            char bytes[4096];
            const ssize_t got = read(pipeFds[0], bytes, sizeof bytes);
            if (got > 0)
                reader.take(bytes, static_cast<size_t>(got));
            else
                open = false;
        }
        if (sampleMemory && reader.firstFrameShown()) {
            const Memory now = readMemory(pid);
            run.peak.pssMegabytes = std::max(run.peak.pssMegabytes, now.pssMegabytes);
            run.peak.privateDirtyMegabytes = std::max(run.peak.privateDirtyMegabytes, now.privateDirtyMegabytes);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitMs = msSince(start);
    close(pipeFds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command[0] + " failed");
    if (!reader.firstFrameShown())
        throw std::runtime_error(command[0] + " never said \"" + firstFrameLine + "\"");
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The game's and the floor's runs, one after the other, after one unmeasured
// run of each to bring the files and libraries into memory.
struct Paired {
    std::vector<Run> game, floor;

    Paired(const Command& gameCommand, const Command& floorCommand, int runs, bool sampleMemory)
    {
        runOnce(gameCommand, false);
        runOnce(floorCommand, false);
        for (int i = 0; i < runs; ++i) {
            game.push_back(runOnce(gameCommand, sampleMemory));
            floor.push_back(runOnce(floorCommand, sampleMemory));
        }
    }

    Figure figure(const std::string& label, const std::function<double(const Run&)>& value, const std::string& unit,
                  Goal kind, double goal) const
    {
        std::vector<double> g, f;
        for (const Run& run : game)
            g.push_back(value(run));
        for (const Run& run : floor)
            f.push_back(value(run));
        return {label, median(g), median(f), unit, kind, goal};
    }
};

int usage()
{
    std::fprintf(stderr, "usage: process_bench startup|memory|fps RUNS --game CMD... --floor CMD...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string what = argv[1];
    const int runs = std::atoi(argv[2]);
    Command game, floor;
    Command* filling = nullptr;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") == 0)
            filling = &game;
        else if (std::strcmp(argv[i], "--floor") == 0)
            filling = &floor;
        else if (filling)
            filling->push_back(argv[i]);
    }
    if (runs <= 0 || game.empty() || floor.empty())
        return usage();
    try {
        const std::string runsText = std::to_string(runs) + " runs each, alternately";
        if (what == "startup") {
            const Paired p(game, floor, runs, false);
            printSummary("Start-up (medians of " + runsText + "; floor: an empty SDL + GL window)",
                         {p.figure(
                              "process start to first shown frame", [](const Run& r) { return r.firstFrameMs; }, "ms",
                              Goal::RatioAtMost, 1.30),
                          p.figure(
                              "process start to clean exit", [](const Run& r) { return r.exitMs; }, "ms",
                              Goal::RatioAtMost, 1.5)});
        } else if (what == "memory") {
            const Paired p(game, floor, runs, true);
            printSummary("Memory at the menu (highest from the first shown frame on, medians of " + runsText +
                             "; floor: a bare window holding the same images)",
                         {p.figure(
                              "proportional set size (Pss)", [](const Run& r) { return r.peak.pssMegabytes; }, "MB",
                              Goal::RatioAtMost, 1.10),
                          p.figure(
                              "private dirty pages", [](const Run& r) { return r.peak.privateDirtyMegabytes; }, "MB",
                              Goal::RatioAtMost, 1.10)});
        } else if (what == "fps") {
            const Paired p(game, floor, runs, false);
            printSummary("Real window under Xvfb (medians of " + runsText +
                             "; floor: a bare window drawing the same quads)",
                         {p.figure(
                             "busy level 10, frames a second", [](const Run& r) { return r.framesPerSecond; }, "fps",
                             Goal::RatioAtLeast, 1.00)});
        } else {
            return usage();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "process_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
