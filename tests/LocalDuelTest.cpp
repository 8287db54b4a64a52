#include <gtest/gtest.h>
#include <vector>

#include "core/Frame.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "duel/LocalDuel.h"
#include "effects/Background.h"
#include "effects/StarField.h"

using Skill = ComputerPilot::Skill;
using platform::Sound;

namespace {

Frame frameNumber(int frame)
{
    return Frame::at(static_cast<uint32_t>(frame) * Frame::nominalMs, Frame::nominalMs, {});
}

LocalDuel computerDuel()
{
    gameRandom::seed(9);
    return LocalDuel(LocalDuel::computer(Skill::Hard, "A"), LocalDuel::computer(Skill::Normal, "B"),
                     DuelGame::defaultFragLimit, 9, 0);
}

} // namespace

// Both sides run every frame, but one is heard: each shot of the shown ship
// sounds once and the unseen ship's shots not at all, and the thrust loop
// follows the shown ship alone.
TEST(LocalDuel, OnlyTheShownSideIsHeard)
{
    LocalDuel duel = computerDuel();
    sounds::takeShots();
    sounds::stopLoops();
    int shotSounds = 0;
    int thrustMismatches = 0;
    for (int frame = 1; frame <= 3000; ++frame) {
        duel.frame(frameNumber(frame));
        for (Sound sound : sounds::takeShots())
            shotSounds += sound == Sound::Shot;
        const bool shownThrusts = duel.shown().ship.thrusting && duel.shown().ship.alive;
        thrustMismatches += sounds::loops()[static_cast<size_t>(Sound::Thrust)] != shownThrusts;
    }
    ASSERT_GT(duel.unseen().ship.shots, 0) << "the unseen pilot never fired";
    EXPECT_EQ(shotSounds, duel.shown().ship.shots);
    EXPECT_EQ(thrustMismatches, 0);
}

// The star field twinkles by each frame's time once, not once for each side.
TEST(LocalDuel, TheStarFieldAdvancesOnceAFrame)
{
    LocalDuel duel = computerDuel();
    restoreBuiltBackground();
    // The round's countdown, in which the field twinkles on every frame.
    constexpr int frames = 200;
    for (int frame = 1; frame <= frames; ++frame)
        duel.frame(frameNumber(frame));
    ASSERT_EQ(duel.shown().state, GameState::LevelIntro);
    std::vector<float> phases;
    for (const Particle& star : backgroundLayer(0).particles)
        phases.push_back(star.life);

    restoreBuiltBackground();
    for (int frame = 1; frame <= frames; ++frame)
        updateBackground(Frame::nominalMs / 1000.0f);
    for (size_t i = 0; i < phases.size(); ++i)
        ASSERT_EQ(phases[i], backgroundLayer(0).particles[i].life) << "star " << i;
    restoreBuiltBackground();
}
