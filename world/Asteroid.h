#pragma once

#include "effects/FragmentBurst.h"
#include "world/GameObject.h"

// The main target: a textured rock that drifts in a straight line, spins and
// wraps around the arena. When hit it bursts into fragments; the asteroid
// collection then splits it into smaller rocks. A dead asteroid stays in the
// collection until its fragments have played out.
class Asteroid : public GameObject {
public:
    static constexpr int big = 0;
    static constexpr int medium = 1;
    static constexpr int small = 2;
    static constexpr int textureCount = 9; // three variants for each size class

    // A random big asteroid at a random place, drifting the way it faces. The
    // order of the generator's draws is fixed (speed, spin, facing, texture, place)
    // so that every run with the same seed builds the same field.
    Asteroid();

    // Moves the asteroid to a random point 100..399 px from the arena centre.
    void placeRandomly();

    void update(float dt) override;
    void hit() override; // dies and bursts into 80 fragments
    bool isDead() override { return !alive; }
    bool isFinished() override; // dead and its fragments have faded
    const char* typeName() const override { return "Asteroid"; }

    int textureIndex = 0; // 0..2 big, 3..5 medium, 6..8 small; never outside 0..8
    int sizeClass = big;
    int id = -1;       // name on the duel wire; -1 for none
    float spin = 0.0f; // degrees added to angle per nominal 10 ms frame (a longer frame turns it more)
    bool alive = true;
    FragmentBurst fragments;
};
