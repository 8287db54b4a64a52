/*
 * Gives effects a fixed particle store, an emission timer and shared motion. A trail's update asks
 * advanceEmissionClock whether to spawn, puts the new particle in with store and steps live ones
 * with move. Particles are not removed: one whose life has run out simply stays in its slot until
 * the ring comes round.
 */
#include "effects/ParticleSystem.h"

#include <cmath>
#include <cstring>

#include "core/Angles.h"
#include "core/GameMath.h"

bool ParticleSystem::isFinished() const { return !hasLiveParticle(slotCount); }

bool ParticleSystem::hasLiveParticle(int slots) const
{
    for (int i = 0; i < slots; ++i)
        if (particles[static_cast<size_t>(i)].life > 0.0f)
            return true;
    return false;
}

void ParticleSystem::store(const Particle& particle)
{
    // Overwrites whatever the slot holds, even a particle still alive.
    particles[next] = particle;
    ++next;
    if (next == slotCount - 1)
        next = 0;
}

bool ParticleSystem::advanceEmissionClock(float dt)
{
    clock += dt;
    // A rate of 0 means an infinitely long interval: never emit.
    if (!emitting || rate <= 0)
        return false;
    if (clock - lastEmission <= 1.0f / static_cast<float>(rate))
        return false;
    // Set to the clock rather than one interval on, so a long frame yields one particle and no
    // backlog.
    lastEmission = clock;
    return true;
}

// The direction is compared bit for bit, so -0 and NaN get their own values.
void ParticleSystem::move(Particle& particle, float dt)
{
    if (std::memcmp(&particle.velocity.direction, &particle.unitDirection, sizeof(float)) != 0) {
        const float radians = particle.velocity.direction * degreesToRadians;
        particle.unitDirection = particle.velocity.direction;
        particle.unitX = gameMath::cos(radians);
        particle.unitY = gameMath::sin(radians);
    }
    const float distance = dt * particle.velocity.magnitude;
    particle.x += particle.unitX * distance;
    particle.y += particle.unitY * distance;
}
