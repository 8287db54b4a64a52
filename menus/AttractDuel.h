#pragma once

#include <cstdint>
#include <memory>

#include "core/Mode.h"
#include "duel/LocalDuel.h"

// What the main menu shows when it is left alone: two computer pilots duel
// inside the process, for whoever passes by to watch. Any key (or pad
// button) ends the watching at once; a match that is over shows its winner
// for a few seconds and ends by itself. It is quiet: the duel's effects are
// not heard and the menu's theme plays on, so the game never grows louder
// while nobody is at the keys.
class AttractDuel : public Mode {
public:
    static constexpr ComputerPilot::Skill hostSkill = ComputerPilot::Skill::Normal;
    static constexpr ComputerPilot::Skill joinerSkill = ComputerPilot::Skill::Hard;
    // Short enough that a match is watched to its end.
    static constexpr int fragLimit = 3;
    // How long the winner's name stays up once the match is won.
    static constexpr uint32_t winnerShownMs = 5000;
    static constexpr const char* hint = "Press any key";

    // The pilots draw from `seed`; the duel's own draws are the game's.
    AttractDuel(uint64_t seed, uint32_t startTime);

    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;
    bool isRunning() const override { return running_; }

    const LocalDuel& duel() const { return duel_; }

    // Any key held or pressed, or any pad button held, in this frame.
    static bool touched(const Controls& controls);

private:
    void showWinnerOnly();

    LocalDuel duel_;
    bool running_ = true;
    bool winnerShown_ = false;
    uint32_t overForMs_ = 0;
};
