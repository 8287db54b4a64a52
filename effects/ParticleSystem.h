#pragma once

#include <array>

#include "effects/Particle.h"

struct Body;

// Base of every particle effect: a fixed ring of 100 particles (nothing is
// allocated after construction) and an emission clock for trails; the view
// layer draws them. Effects are held by value inside the object they
// follow and are never deleted through this base.
class ParticleSystem {
public:
    static constexpr int slotCount = 100;

    virtual void update(float dt) = 0;

    // True when no particle is alive.
    bool isFinished() const;

    bool emitting = false;
    float clock = 0.0f;
    float lastEmission = 0.0f;
    int next = 0;
    int rate = 0; // trail particles per second
    std::array<Particle, slotCount> particles{};
    const Body* owner = nullptr; // set by the owner before the first emission

protected:
    ParticleSystem() = default;
    ~ParticleSystem() = default;

    // Writes the particle into the next ring slot. The ring turns over at 99,
    // so slot 99 is never written and at most 99 particles are alive.
    void store(const Particle& particle);

    // Advances the clock; true when a trail should spawn one particle now.
    bool advanceEmissionClock(float dt);

    // True when one of the first `slots` slots holds a live particle.
    bool hasLiveParticle(int slots) const;

    // Moves a live particle along its velocity by dt.
    static void move(Particle& particle, float dt);
};
