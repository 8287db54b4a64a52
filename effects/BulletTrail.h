#pragma once

#include "effects/ParticleSystem.h"

// The glowing sparks a bullet leaves behind: one particle per emission,
// drifting backwards and fading over half a second.
class BulletTrail : public ParticleSystem {
public:
    BulletTrail();
    void update(float dt) override;

    float r = 1.0f, g = 1.0f, b = 1.0f;

private:
    void spawn();
};
