#pragma once

#include "effects/ParticleSystem.h"

// The ship's engine flame: particles leave the nozzle and go from white
// through yellow and orange to grey smoke, growing as they cool.
class ExhaustTrail : public ParticleSystem {
public:
    ExhaustTrail();
    void update(float dt) override;

private:
    // How much the late stages grow in one update: by the time it covers, as
    // much as that many updates at the tuned 100 a second would.
    struct Growth {
        explicit Growth(float dt);
        float warmSwell, coolSwell;     // shares of the size added
        float warmSpeedUp, coolSpeedUp; // factors on the speed
    };

    void spawn();
    // The colour, size and speed stage of a particle, once per update.
    static void age(Particle& particle, float ratio, const Growth& growth);
};
