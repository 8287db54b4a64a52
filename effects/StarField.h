#pragma once

#include "effects/ParticleSystem.h"

// One layer of the backdrop: 99 stars that never die or move, only twinkle,
// and one large faint image turned by a random angle. A star's particle slot
// is read differently from an effect's: initialLife is the twinkle amplitude
// (1 means steady), life the twinkle phase in radians (drawn while above 0).
class StarField : public ParticleSystem {
public:
    // Draws every star and the image from the random generator, so a layer
    // built from the same seed always looks the same.
    StarField();

    void update(float dt) override;

    static constexpr float imageHalfSize = 120.0f;

    int imageIndex = 0;
    float imageAngle = 0.0f;
    Particle image; // only x, y and halfSize are used

private:
    static Particle makeStar();
};
