/*
 * Fills the particle ring on demand rather than by an emission timer: emit stores a batch of
 * randomly chosen fragments at the owner, and update then moves, fades and ages the live ones
 * until none remain. The owner must be set before emit, since makeFragment reads its position and
 * velocity.
 */
#include "effects/FragmentBurst.h"

#include "core/Body.h"
#include "core/GameRandom.h"

namespace {

// The three kinds of fragment: fast white sparks that start part-way through
// their life, and slower reddish and grey shards.
struct FragmentKind {
    float r, g, b;
    float halfSize;
    float initialLife;
    float life;
    float ownerSpeedShare; // how much of the owner's velocity the fragment keeps
    int minSpeed;
    int speedRange;
};

// The sparks start at 0.45 of 0.65, so their first update sets an alpha of about 0.69 instead of
// 1.
constexpr FragmentKind fragmentKinds[3] = {
    {1.0f, 1.0f, 1.0f, 6.0f, 0.65f, 0.45f, 1.0f, 80, 250},
    {1.0f, 0.5f, 0.5f, 22.0f, 0.75f, 0.75f, 0.5f, 20, 40},
    {0.5f, 0.5f, 0.5f, 32.0f, 0.75f, 0.75f, 0.5f, 10, 20},
};

} // namespace

FragmentBurst::FragmentBurst() { textureIndex = gameRandom::next() % 4; }

void FragmentBurst::update(float dt)
{
    clock += dt;
    for (Particle& particle : particles) {
        if (particle.life <= 0.0f)
            continue;
        const float ratio = particle.life / particle.initialLife;
        move(particle, dt);
        particle.a = ratio;
        particle.life -= dt;
    }
}

void FragmentBurst::emit(int n)
{
    // Beyond 99 fragments, later ones overwrite the earliest of the same burst.
    for (int i = 0; i < n; ++i)
        store(makeFragment());
}

Particle FragmentBurst::makeFragment() const
{
    const FragmentKind& kind = fragmentKinds[gameRandom::next() % 3];
    // Speeds run from minSpeed to minSpeed + speedRange - 1, so 80 to 329 for the sparks.
    const int speed = gameRandom::next() % kind.speedRange + kind.minSpeed;
    const int direction = gameRandom::next() % 360;

    Particle fragment;
    fragment.r = kind.r;
    fragment.g = kind.g;
    fragment.b = kind.b;
    fragment.a = 1.0f;
    fragment.halfSize = kind.halfSize;
    fragment.initialLife = kind.initialLife;
    fragment.life = kind.life;
    fragment.x = owner->x;
    fragment.y = owner->y;
    fragment.velocity += PolarVector(owner->velocity.direction, owner->velocity.magnitude * kind.ownerSpeedShare);
    fragment.velocity += PolarVector(static_cast<float>(direction), static_cast<float>(speed));
    return fragment;
}
