#pragma once

#include "effects/FragmentBurst.h"
#include "world/Bullet.h"
#include "world/GameObject.h"
#include "world/ObjectList.h"

// The single-player game's enemy craft. It enters at the left or right edge,
// crosses the arena with a vertical bob, fades in and out, and every three
// seconds fires a bullet roughly at its target. It is shot down or simply
// vanishes when its crossing time is up. Its bullets outlive it: they keep
// flying while it is gone and are cleared out during a later crossing. The
// session owns one for the whole game and launches it again and again.
class UFO : public GameObject {
public:
    static constexpr float fireInterval = 3.0f;

    UFO();

    // Starts a crossing from a random side at a random speed and height off the
    // target. The fire timer carries over from the previous crossing.
    void launch();

    // Ends the crossing without fragments (ship died, level completed).
    void stop();

    // One bullet towards the target, off by -23..+21 degrees.
    void fire();

    void update(float dt) override;
    void hit() override;
    bool isDead() override { return !alive; }
    bool isFinished() override { return false; } // lives as long as the session
    const char* typeName() const override { return "UFO"; }

    FragmentBurst fragments;
    GameObject* target = nullptr; // aimed at and avoided; set by the session
    ObjectList<Bullet> bullets;   // read by the session's collision tests
    bool alive = false;
    float lifetime = 0.0f; // seconds left of the crossing
    float phase = 0.0f;    // radians of the bob
    float alpha = 0.0f;
    float fadeRate = 4.0f; // per second
    float fireTimer = fireInterval;

private:
    bool touchesTarget();
    void fly(float dt);
    void fade(float dt);
    void updateRemains(float dt);
};
