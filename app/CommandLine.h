#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "duel/ComputerPilot.h"

// What the player asked for on the command line. With no options the game
// behaves exactly as it always has: full screen unless "fullscreen.fix"
// exists, resources from the working folder or the data folder, sound on.
struct CommandLine {
    enum class Action { Play, ShowHelp, ShowVersion, Fail };
    enum class BenchmarkScene { Menu, Busy };

    Action action = Action::Play;
    std::optional<bool> fullscreen; // set by --windowed / --fullscreen
    std::string dataFolder;         // --data DIR: where resource.dat is
    bool sound = true;              // --no-sound
    bool vsync = true;              // --no-vsync
    bool userFolder = false;
    bool attractMode = true; // --no-attract: the main menu never shows a duel by itself        // --user-folder: run in
                             // the player's own data folder
    int benchmarkFrames = 0; // --benchmark-frames N: draw N frames, then exit
    // --benchmark-scene menu|busy: what those frames show, told on the output
    // (the first frame on screen, then the rate); without it, the menu, silently.
    std::optional<BenchmarkScene> benchmarkScene;
    std::string recordFile; // --record FILE: play one game (or the duel asked for) at once and record it
    std::string replayFile; // --replay FILE: show a recorded game or duel, then exit
    // --practice SKILL: a duel against a computer pilot straight away.
    std::optional<ComputerPilot::Skill> practice;
    // --bot-duel SKILL:SKILL: a duel between two computer pilots to watch.
    std::optional<std::pair<ComputerPilot::Skill, ComputerPilot::Skill>> botDuel;
    bool headless = false;        // --headless: a computer duel or a replay without a window, as fast as it runs
    std::optional<uint32_t> seed; // --seed N: the duel's draws; else a fresh one
    std::optional<int> fragLimit; // --frag-limit N: of the duel started here
    bool twoPlayers = false;      // --two-players: two players at this keyboard, straight away
    bool host = false;            // --host: host a network duel straight away
    std::string joinAddress;      // --join ADDRESS: join one straight away
    // --autopilot SKILL: a computer pilot flies this side's ship in that duel.
    std::optional<ComputerPilot::Skill> autopilot;

    // A duel inside the process (practice or computer) is asked for.
    bool startsDuel() const { return practice || botDuel || twoPlayers; }
    bool startsNetworkDuel() const { return host || !joinAddress.empty(); }
    std::string error; // the one-line complaint when action is Fail

    static CommandLine parse(const std::vector<std::string>& arguments);
    static std::string usage(const std::string& program);
};
