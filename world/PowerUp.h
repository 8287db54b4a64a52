#pragma once

#include <optional>

#include "effects/FragmentBurst.h"
#include "world/GameObject.h"

// What a power-up grants, in the order of the draw: a kind is the taken
// pick-up's random draw modulo the count, so the stored replays hold only if
// the count and this order stay. game/Session.cpp's table gives each kind its
// message and its effect, one row per kind in this order.
enum class PowerUpKind { Shields, Cannons, ExtraLife, Empty, Bomb, Invulnerability, Multiplier, COUNT };

// The power-up pick-up of the single-player game: a small image ringed by six
// orbiting sparks that shows up at a random place at irregular intervals, stays
// a while and vanishes again. What it grants is decided only when the ship
// takes it (one of the kinds above); the session applies the effect and may set off
// its fragment burst. The session owns one for the whole game and resets its
// clock at each level start and after each death of the ship.
class Special : public GameObject {
public:
    static constexpr int kindCount = static_cast<int>(PowerUpKind::COUNT);
    static constexpr float firstInterval = 10.0f; // wait before the first showing
    static constexpr float showDuration = 5.0f;

    Special();

    // Restarts the clock; visibility and the current interval are kept.
    void reset();

    // Shows the pick-up at a random place off the target, with a new interval.
    void appear();

    // The kind taken this frame, or none. Tested from the target's side so
    // that the target's wrapped images count.
    std::optional<PowerUpKind> checkPickup();

    void update(float dt) override;
    // Turns the ring of sparks while the pick-up is shown and nothing else:
    // between plays its place and timers hold still, but it still shimmers.
    void turnSparks(float dt);
    void hit() override {}
    bool isDead() override { return false; }
    bool isFinished() override { return false; }
    const char* typeName() const override { return "Special"; }

    bool visible = false;
    GameObject* target = nullptr; // the ship that can take it; set by the session
    FragmentBurst fragments;      // the bomb kind's explosion
    float clock = 0.0f;           // seconds since the last reset
    float lastChange = 0.0f;      // clock when it last vanished or was taken
    float interval = firstInterval;
    float showTime = showDuration;
    float spin = 0.0f; // radians; the ring of sparks turns 4 degrees every 10 ms

private:
    bool touchesTarget();
};
