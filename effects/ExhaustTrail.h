#pragma once

#include "effects/ParticleSystem.h"

// The ship's engine flame: particles leave the nozzle and go from white
// through yellow and orange to grey smoke, growing as they cool.
class ExhaustTrail : public ParticleSystem {
public:
    ExhaustTrail();
    void update(float dt) override;
    void draw() override;

private:
    void spawn();
    // The colour, size and speed stage of a particle, once per update; size
    // and speed grow by the time the update covers.
    static void age(Particle& particle, float ratio, float dt);

    static const platform::Sprite* picture_;
};
