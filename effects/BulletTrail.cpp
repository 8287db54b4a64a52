#include "effects/BulletTrail.h"

#include <algorithm>

#include "core/Body.h"
#include "core/GameRandom.h"

BulletTrail::BulletTrail() = default;

void BulletTrail::update(float dt)
{
    if (advanceEmissionClock(dt))
        spawn();
    for (Particle& particle : particles) {
        if (particle.life <= 0.0f)
            continue;
        const float ratio = particle.life / particle.initialLife;
        // Fully faded for the last fifth of its life.
        particle.a = std::max(ratio - 0.2f, 0.0f);
        move(particle, dt);
        particle.life -= dt;
    }
}

// A spark drifts backwards from the bullet, fanned out by up to 25 degrees.
void BulletTrail::spawn()
{
    Particle spark;
    spark.initialLife = spark.life = 0.5f;
    spark.r = r;
    spark.g = g;
    spark.b = b;
    spark.a = 1.0f;
    spark.x = owner->x;
    spark.y = owner->y;
    spark.halfSize = 18.0f;
    const float direction = owner->velocity.direction + 180.0f + static_cast<float>(gameRandom::next() % 50 - 25);
    spark.velocity += PolarVector(direction, 15.0f);
    store(spark);
}
