#pragma once

#include <functional>

#include "core/GameRandom.h"
#include "effects/ParticleSystem.h"
#include "world/Bullet.h"
#include "world/GameObject.h"
#include "world/UFO.h"

// The stand-ins and seed searches that a world object's rules tests and its
// drawing tests both start from.
namespace testing_support {

// The smallest concrete world object: a circle and a sprite square, dead on demand.
class Probe : public GameObject {
public:
    Probe(float px, float py, float half, float radius)
    {
        x = px;
        y = py;
        halfSize = half;
        collision.init(this, radius);
    }
    void update(float) override {}
    void hit() override {}
    bool isDead() override { return dead; }
    bool isFinished() override { return dead; }
    const char* typeName() const override { return "Probe"; }

    bool dead = false;
};

// A world object standing still for effects to follow.
class Anchor : public GameObject {
public:
    explicit Anchor(float px = 0.0f, float py = 0.0f)
    {
        x = px;
        y = py;
    }
    void update(float) override {}
    void hit() override {}
    bool isDead() override { return false; }
    bool isFinished() override { return false; }
    const char* typeName() const override { return "Anchor"; }
};

// How many of the slots from..to-1 hold a live particle.
inline int liveSlots(const ParticleSystem& effect, int from, int to)
{
    int live = 0;
    for (int i = from; i < to; ++i)
        live += effect.particles[i].life > 0.0f ? 1 : 0;
    return live;
}

// Any world object can be a target; a resting bullet is the simplest real
// one, with its circle widened where a test needs a big ship.
struct ShipStandIn {
    explicit ShipStandIn(float x, float y, float radius = 10.0f) : object(x, y, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f)
    {
        object.collision.radius = radius;
    }
    Bullet object;
};

// The first seed (from 1) whose opening draws of the game's generator satisfy the predicate.
inline unsigned seedWhere(const std::function<bool()>& draws)
{
    for (unsigned seed = 1;; ++seed) {
        gameRandom::seed(seed);
        if (draws())
            return seed;
    }
}

// Launches the UFO with a seed whose side and speed draws give the wanted
// crossing; returns the seed.
inline unsigned launchWith(UFO& ufo, bool rightwards, int speed)
{
    unsigned seed = seedWhere(
        [&] { return (gameRandom::next() % 2 == 0) == rightwards && gameRandom::next() % 45 + 85 == speed; });
    gameRandom::seed(seed);
    ufo.launch();
    return seed;
}

} // namespace testing_support
