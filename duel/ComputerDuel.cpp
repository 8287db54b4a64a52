/*
 * Runs a whole computer duel in one loop, with time counted in frames rather than read from a
 * clock, and reports the score.
 */
#include "duel/ComputerDuel.h"

#include <cstdio>

#include "core/Frame.h"
#include "core/GameRandom.h"
#include "duel/LocalDuel.h"

std::string ComputerDuelResult::line() const
{
    char text[64];
    // Frags 3 and 1 after 12.5 seconds print as "result 3 1 12.50".
    std::snprintf(text, sizeof text, "result %d %d %.2f", firstFrags, secondFrags, seconds);
    return text;
}

ComputerDuelResult playComputerDuel(ComputerPilot::Skill first, ComputerPilot::Skill second, uint32_t seed,
                                    int fragLimit, double maxSeconds, const std::function<void(const Frame&)>& played)
{
    // Seeding comes before the duel is built, so draws made during construction also follow the
    // seed.
    gameRandom::seed(seed);
    LocalDuel duel(LocalDuel::computer(first, LocalDuel::pilotName(first)),
                   LocalDuel::computer(second, LocalDuel::pilotName(second)), fragLimit, seed, 0);
    const long maxFrames = static_cast<long>(maxSeconds * 1000.0 / Frame::nominalMs);
    long frames = 0;
    while (!duel.over() && frames < maxFrames) {
        ++frames;
        // The first frame is stamped one frame length, not 0. Controls stay empty because both
        // pilots are computers.
        const Frame frame = Frame::at(static_cast<uint32_t>(frames * Frame::nominalMs), Frame::nominalMs, Controls{});
        duel.frame(frame);
        if (played)
            played(frame);
    }
    ComputerDuelResult result;
    result.firstFrags = duel.shown().ownFrags;
    result.secondFrags = duel.shown().opponentFrags;
    result.seconds = frames * (Frame::nominalMs / 1000.0);
    // Stays false when the frame cap ends the loop first.
    result.won = duel.over();
    return result;
}
