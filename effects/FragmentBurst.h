#pragma once

#include "effects/ParticleSystem.h"

// The burst of sparks and shards when something breaks up. Quiet until emit().
// Only slots 0..49 are drawn; fragments in later slots move and age unseen.
class FragmentBurst : public ParticleSystem {
public:
    FragmentBurst();
    void update(float dt) override;

    // Spawns n fragments at the owner's position (nothing for n <= 0).
    void emit(int n);

    static constexpr int drawnSlots = 50;

    int textureIndex = 0; // which of the four fragment images, chosen at construction

private:
    Particle makeFragment() const;
};
