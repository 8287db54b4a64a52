#pragma once

#include <cstdint>
#include <memory>

#include "core/ShipCommand.h"
#include "effects/ExhaustTrail.h"
#include "effects/FragmentBurst.h"
#include "world/Bullet.h"
#include "world/FireListener.h"
#include "world/GameObject.h"
#include "world/ObjectList.h"
#include "world/ShipPermissions.h"

// The player's craft: turns with angular momentum, thrusts along its nose,
// drifts with drag and fires from a recharging ammunition store. It carries a
// shield that its owner drains on hits, two timed power-up effects
// (invulnerability and triple cannons), its bullets, exhaust and break-up
// fragments. It obeys a
// ShipCommand, whoever gave it, and is told each frame what its owner's state
// allows. The owner decides collisions; the duel's remote ship derives from it
// and replaces fly and hit. Fields are public because the session, the HUD
// and the views use them directly.
class Ship : public GameObject {
public:
    static constexpr float spriteHalfSize = 32.0f;
    static constexpr float collisionRadius = 30.0f;
    static constexpr float shieldHalfSize = 38.0f;
    static constexpr float protectionSeconds = 4.0f;
    static constexpr uint32_t fireIntervalMs = 150;
    static constexpr float shotCost = 0.1f;
    static constexpr float shieldLossPerHit = 0.2f; // a hit's share of the shields, here and on a duel's remote ship
    // How the ship moves, in the open so that a computer pilot can foresee it.
    static constexpr float turnRate = 900.0f;         // degrees per second gained per second a turn is held
    static constexpr float maxRotationSpeed = 360.0f; // degrees per second
    // The share of the rotation speed lost per second while no turn is held:
    // let go, the ship still turns rotationSpeed / rotationFriction degrees.
    static constexpr float rotationFriction = 5.0f;
    static constexpr float thrustRate = 200.0f; // pixels per second gained per second of thrust
    static constexpr float drag = 0.5f;         // the share of the speed lost per second without thrust

    // A fire is taken at most once per fireIntervalMs of the commands'
    // clock, and none during the first interval after startTime, so that a
    // fire still held from the previous screen does not shoot at once.
    explicit Ship(uint32_t startTime);

    // This frame's command and the frame's clock (for the fire interval); the
    // owner gives it before the ship flies, and it holds until the next.
    void steer(const ShipCommand& order, uint32_t now);

    // Back into play at (-200, 0), full shield and ammunition, protected for
    // the first four seconds of play; costs a life.
    void respawn();

    // One frame of dt seconds under what the owner's state allows.
    virtual void fly(float dt, ShipPermissions allowed);
    // A step with nothing allowed: the ship drifts and obeys nothing.
    void update(float dt) final { fly(dt, ShipPermissions{}); }
    void hit() override;
    bool isDead() override { return !alive; }
    bool isFinished() override;
    const char* typeName() const override { return "Ship"; }

    void addHit() { ++hits; }
    // Pushes the ship away from the object it ran into, or the place where it was.
    void knockBack(const Body& other, int force);
    void clearBullets() { bullets.clear(); }
    // Destroys every bullet with this id (the duel names bullets by id).
    void removeBullet(int id);
    void explode();

    // The shield shows while alive shortly after a hit, while invulnerable and
    // through the protection time.
    bool shieldShows() const { return alive && (sinceHit < 2.5f || invulnerable || protectTime < protectionSeconds); }
    // Full glow while invulnerable (blinking off in short gaps at the end) and
    // early in the protection time; otherwise the glow shows the shield level
    // and fades after a hit.
    bool shieldGlowsFull() const;
    // Holds sinceHit at 0 while the glow shows full, so that its fade starts
    // when the full glow ends. It is a step of the drawing: a frame that draws
    // the ship calls it just before the ship is drawn, and only then.
    void holdShieldGlow();

    int shots = 0;
    int hits = 0;
    int lives = 3;
    int nextBulletId = 0;
    float shields = 0.0f;
    float ammo = 0.0f;
    float rotationSpeed = 0.0f; // degrees per second
    float lastDt = 0.0f;        // this frame's dt, for the control steps
    float protectTime = 0.0f;   // seconds of play since respawn
    float sinceThrust = 0.0f;
    float sinceHit = 0.0f; // fades the shield glow after a damaging hit
    bool thrusting = false;
    bool rotating = false;
    bool alive = false;
    FireListener* fireListener = nullptr;
    ObjectList<Bullet> bullets;
    ExhaustTrail exhaust;
    FragmentBurst fragments;
    bool invulnerable = false;
    float invulnerableDuration = 0.0f;
    float invulnerableTime = 0.0f;
    bool cannons = false;
    float cannonsDuration = 0.0f;
    float cannonsTime = 0.0f;
    ShipCommand command;      // this frame's, from steer
    uint32_t commandTime = 0; // the clock of the frame it came with
    uint32_t fireTakenAt;     // the clock of the last fire taken

protected:
    // The control steps of one frame, reused by the duel's remote ship.
    void obey(ShipPermissions allowed);
    void turnLeft();
    void turnRight();
    void thrust();
    void fire();

private:
    // True for a fire more than an interval after the last one taken, which
    // it restarts.
    bool takeFire();
    void moveAndDamp(float dt);
    void runPowerUpClocks(float dt);
    void updateBullets(float dt);
    void fireVolley();
    void fireSingle();
    // A bullet from the nose with the next id and the given trail colour.
    std::unique_ptr<Bullet> makeBullet(float r, float g, float b);
};
