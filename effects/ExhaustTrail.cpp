#include "effects/ExhaustTrail.h"

#include <cmath>

#include "core/Angles.h"
#include "core/Body.h"
#include "core/Frame.h"
#include "core/GameMath.h"
#include "core/GameRandom.h"

ExhaustTrail::ExhaustTrail() = default;

void ExhaustTrail::update(float dt)
{
    if (advanceEmissionClock(dt))
        spawn();
    const Growth growth(dt);
    for (Particle& particle : particles) {
        if (particle.life <= 0.0f)
            continue;
        const float ratio = particle.life / particle.initialLife;
        age(particle, ratio, growth);
        move(particle, dt);
        particle.a = ratio;
        particle.life -= dt;
    }
}

// The flame leaves the nozzle 28 px behind the ship, jittered sideways by a
// few pixels, and streams backwards in a 50 degree fan.
void ExhaustTrail::spawn()
{
    const float facing = owner->angle;
    const float jitter = static_cast<float>(gameRandom::next() % 6 - 3);
    const float back = (facing + 180.0f) * degreesToRadians;
    const float side = (facing + 90.0f) * degreesToRadians;

    Particle flame;
    flame.x = owner->x + gameMath::cos(back) * 28.0f + gameMath::cos(side) * jitter;
    flame.y = owner->y + gameMath::sin(back) * 28.0f + gameMath::sin(side) * jitter;
    const float direction = facing + 180.0f + static_cast<float>(gameRandom::next() % 50 - 25);
    flame.velocity += PolarVector(direction, 80.0f);
    flame.initialLife = flame.life = 0.75f;
    flame.r = 1.0f;
    flame.g = 1.0f;
    flame.b = 0.5f;
    flame.a = 1.0f;
    flame.halfSize = 18.0f;
    store(flame);
}

// The flame was tuned at 100 updates a second, growing by a fixed share every
// update; an update of any other length grows it as much as that many tuned
// updates would, so smoke of the same age is the same size however fast the
// game runs. At the tuned rate both are the tuned step to the last bit:
// pow(x, 1) is x, and 1 + a float share is exact in double. Worked out once
// an update, since pow costs more than the rest of a particle's ageing.
ExhaustTrail::Growth::Growth(float dt)
{
    const double updates = nominalFramesIn(dt);
    const auto swell = [updates](float share) {
        return static_cast<float>(std::pow(1.0 + static_cast<double>(share), updates) - 1.0);
    };
    const auto speedUp = [updates](float factor) {
        return static_cast<float>(std::pow(static_cast<double>(factor), updates));
    };
    warmSwell = swell(0.0625f);
    coolSwell = swell(0.0714285746f);
    warmSpeedUp = speedUp(1.01f);
    coolSpeedUp = speedUp(1.03f);
}

// A little random slack on the stage boundaries keeps the flame from looking
// banded; the late stages swell into smoke and speed up.
void ExhaustTrail::age(Particle& particle, float ratio, const Growth& growth)
{
    const float stage = ratio - 0.25f + 0.05f * static_cast<float>(gameRandom::next() % 4);
    if (stage > 0.8f) {
        particle.r = particle.g = particle.b = 1.0f;
    } else if (stage > 0.6f) {
        particle.r = particle.g = 0.9f;
        particle.b = 0.6f;
    } else if (stage > 0.4f) {
        particle.r = 0.8f;
        particle.g = 0.6f;
        particle.b = 0.4f;
        particle.velocity.magnitude *= growth.warmSpeedUp;
    } else if (stage > 0.2f) {
        particle.r = 0.8f;
        particle.g = 0.5f;
        particle.b = 0.4f;
        particle.halfSize += particle.halfSize * growth.warmSwell;
        particle.velocity.magnitude *= growth.warmSpeedUp;
    } else {
        particle.r = particle.g = particle.b = 0.5f;
        particle.halfSize += particle.halfSize * growth.coolSwell;
        particle.velocity.magnitude *= growth.coolSpeedUp;
    }
}
