#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Frame.h"
#include "duel/ComputerPilot.h"

// How a duel between two computer pilots came out.
struct ComputerDuelResult {
    int firstFrags = 0;   // the host's pilot
    int secondFrags = 0;  // the joining side's
    double seconds = 0.0; // of game time, to the frame the match was won
    bool won = false;     // a pilot reached the limit within the time allowed

    // The one line a headless computer duel prints: "result A B SECONDS".
    std::string line() const;
};

// The longest a computer duel is played for, in seconds of game time.
constexpr double computerDuelLongestSeconds = 3600.0;

// Plays a duel inside the process between two computer pilots, frame by frame
// at the nominal frame length, without drawing or sound and as fast as the
// machine runs, until a pilot reaches the frag limit or maxSeconds of game time
// have passed. Seeds the game's draws and the pilots' generators with `seed`,
// so that a seed gives the same duel on every run. The duel starts at clock 0;
// each frame is shown to `played`, if given, once the duel has taken it (for
// a recording of the duel).
ComputerDuelResult playComputerDuel(ComputerPilot::Skill first, ComputerPilot::Skill second, uint32_t seed,
                                    int fragLimit, double maxSeconds = computerDuelLongestSeconds,
                                    const std::function<void(const Frame&)>& played = {});
