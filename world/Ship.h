#pragma once

#include <cstdint>
#include <memory>

#include "core/TimedKey.h"
#include "effects/ExhaustTrail.h"
#include "effects/FragmentBurst.h"
#include "platform/Sprite.h"
#include "world/Bullet.h"
#include "world/FireListener.h"
#include "world/GameObject.h"
#include "world/ObjectList.h"

// The player's craft: turns with angular momentum, thrusts along its nose,
// drifts with drag and fires from a recharging ammunition store. It carries a
// shield that its owner drains on hits, two timed power-up effects
// (invulnerability and triple cannons), its bullets, exhaust and break-up
// fragments, and draws the shield and ammunition gauges. The owner decides
// collisions; the duel's remote ship derives from it and replaces update, draw
// and hit. Fields are public because the session and the HUD use them directly.
class Ship : public GameObject {
public:
    static constexpr float spriteHalfSize = 32.0f;
    static constexpr float collisionRadius = 30.0f;
    static constexpr float shieldHalfSize = 38.0f;
    static constexpr float protectionSeconds = 4.0f;
    static constexpr uint32_t fireIntervalMs = 150;
    static constexpr float shotCost = 0.1f;
    // How the ship moves, in the open so that a computer pilot can foresee it.
    static constexpr float turnRate = 900.0f;         // degrees per second gained per second a turn is held
    static constexpr float maxRotationSpeed = 360.0f; // degrees per second
    // The share of the rotation speed lost per second while no turn is held:
    // let go, the ship still turns rotationSpeed / rotationFriction degrees.
    static constexpr float rotationFriction = 5.0f;
    static constexpr float thrustRate = 200.0f; // pixels per second gained per second of thrust
    static constexpr float drag = 0.5f;         // the share of the speed lost per second without thrust

    // The class-wide images, loaded at the first construction. The HUD and the
    // duel's remote ship draw some of them too.
    struct Images {
        const platform::Sprite* ship = nullptr;
        const platform::Sprite* thrustMask = nullptr;
        const platform::Sprite* shield = nullptr;
        const platform::Sprite* gaugeFrame = nullptr;
        const platform::Sprite* gaugeFill = nullptr;
        const platform::Sprite* accuracy = nullptr;
    };
    static const Images& images() { return images_; }

    // What the player asks of the ship in one frame.
    struct Steering {
        bool left = false;
        bool right = false;
        bool thrust = false;
        bool fire = false;
        uint32_t now = 0; // the frame's clock, for the fire interval
    };

    // gameState is the owner's state value: controls are read in states 0-2,
    // and only state 1 fires and runs the protection clock. The fire key
    // accepts no shot during its first interval after startTime.
    Ship(int& gameState, uint32_t startTime);

    // Takes this frame's controls from the keys; the owner calls it before update.
    void steer(const Frame& frame);

    // Back into play at (-200, 0), full shield and ammunition, protected for
    // the first four seconds of play; costs a life.
    void respawn();

    void update(float dt) override;
    void draw() override;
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

    int shots = 0;
    int hits = 0;
    int lives = 3;
    int nextBulletId = 0;
    int& gameState;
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
    TimedKey fireKey;
    Steering steering;

protected:
    // The control steps of one frame and the gauges, reused by the duel's remote ship.
    void readControls();
    void turnLeft();
    void turnRight();
    void thrust();
    void fire();
    void drawGauges();

private:
    static void loadImages();

    void moveAndDamp(float dt);
    void runPowerUpClocks(float dt);
    void updateBullets(float dt);
    void fireVolley();
    void fireSingle();
    // A bullet from the nose with the next id and the given trail colour.
    std::unique_ptr<Bullet> makeBullet(float r, float g, float b);
    void drawShield();
    render::Colour shieldColour();

    static Images images_;
};
