#include "world/Ship.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/GameMath.h"
#include "core/SoundEvents.h"

namespace {

constexpr float sidePush = 85.0f; // sideways speed of the outer cannon shots

// The invulnerability bubble blinks off in short gaps during its last seconds.
bool invulnerableFlashOn(float remaining)
{
    return remaining > 2.25f || (remaining > 1.25f && remaining < 1.5f) || remaining < 0.5f;
}

} // namespace

Ship::Ship(uint32_t startTime) : fireTakenAt(startTime)
{
    halfSize = spriteHalfSize;
    collision.init(this, collisionRadius);
    exhaust.rate = 40;
    exhaust.owner = this;
    fragments.owner = this;
}

void Ship::steer(const ShipCommand& order, uint32_t now)
{
    command = order;
    commandTime = now;
}

void Ship::respawn()
{
    --lives;
    shields = ammo = 1.0f;
    velocity = PolarVector();
    hits = shots = 0;
    sinceThrust = sinceHit = 10.0f;
    protectTime = 0.0f;
    thrusting = rotating = false;
    alive = true;
    angle = 0.0f;
    rotationSpeed = 0.0f;
    x = -200.0f;
    y = 0.0f;
    invulnerableDuration = cannonsDuration = 10.0f;
    invulnerable = cannons = false;
    invulnerableTime = cannonsTime = 0.0f;
}

void Ship::fly(float dt, ShipPermissions allowed)
{
    if (alive) {
        lastDt = dt;
        exhaust.emitting = false;
        moveAndDamp(dt);
        if (allowed.protectionRuns)
            protectTime += dt;
        sinceThrust += dt;
        thrusting = rotating = false;
        sinceHit += dt;
        obey(allowed);
        if (ammo <= 1.0f && !command.fire)
            ammo += 0.25f * dt;
        runPowerUpClocks(dt);
        exhaust.update(dt);
        // A wreck's shots wait where they are until the ship flies again.
        updateBullets(dt);
    }
    if (!fragments.isFinished())
        fragments.update(dt);
    // While alive the exhaust has already run once this frame, so its
    // particles age twice as fast as their nominal life.
    if (!exhaust.isFinished())
        exhaust.update(dt);
}

// Drag and damping look at the previous frame's control flags: update clears
// them only afterwards, just before reading the controls again.
void Ship::moveAndDamp(float dt)
{
    x += velocity.xComponent() * dt;
    y += velocity.yComponent() * dt;
    wrapPosition();
    angle += dt * rotationSpeed;
    rotationSpeed = std::clamp(rotationSpeed, -maxRotationSpeed, maxRotationSpeed);
    if (velocity.magnitude != 0.0f && !thrusting)
        velocity.magnitude *= 1.0f - drag * dt;
    if (rotationSpeed != 0.0f && !rotating)
        rotationSpeed *= 1.0f - rotationFriction * dt;
}

void Ship::runPowerUpClocks(float dt)
{
    if (cannons) {
        cannonsTime += dt;
        if (cannonsTime > cannonsDuration) {
            cannons = false;
            cannonsTime = 0.0f;
        }
    }
    if (invulnerable) {
        invulnerableTime += dt;
        if (invulnerableTime > invulnerableDuration) {
            invulnerable = false;
            invulnerableTime = 0.0f;
            sinceHit = 0.0f; // the shield glows fully once more and fades
        }
    }
}

void Ship::updateBullets(float dt)
{
    bullets.forEach([dt](Bullet& bullet) { bullet.update(dt); });
    bullets.removeIf([](Bullet& bullet) { return bullet.isFinished(); });
}

void Ship::obey(ShipPermissions allowed)
{
    if (!allowed.obeys)
        return;
    if (command.turnRight)
        turnRight();
    if (command.turnLeft)
        turnLeft();
    if (command.thrust)
        thrust();
    // A fire taken restarts the interval even when no shot leaves.
    if (takeFire() && allowed.fires)
        fire();
}

// In the clock's 32 bits, as every timed key compares: the sum wraps with it.
bool Ship::takeFire()
{
    if (command.fire && commandTime > fireTakenAt + fireIntervalMs) {
        fireTakenAt = commandTime;
        return true;
    }
    return false;
}

void Ship::turnLeft()
{
    rotationSpeed -= turnRate * lastDt;
    rotating = true;
}

void Ship::turnRight()
{
    rotationSpeed += turnRate * lastDt;
    rotating = true;
}

void Ship::thrust()
{
    velocity += PolarVector(angle, thrustRate * lastDt);
    thrusting = true;
    exhaust.emitting = true;
    sinceThrust = 0.0f;
}

void Ship::fire()
{
    if (ammo < shotCost)
        return;
    if (cannons)
        fireVolley();
    else
        fireSingle();
    ammo -= shotCost;
}

std::unique_ptr<Bullet> Ship::makeBullet(float r, float g, float b)
{
    auto bullet = std::make_unique<Bullet>(*this, r, g, b);
    bullet->id = nextBulletId++;
    return bullet;
}

// Three shots for the price of one: straight ahead and two veering off to the
// sides. Volleys are not reported to the fire listener.
void Ship::fireVolley()
{
    sounds::play(platform::Sound::CannonVolley);
    auto straight = makeBullet(1.0f, 0.8f, 0.8f);
    auto right = makeBullet(0.8f, 0.8f, 1.0f);
    auto left = makeBullet(1.0f, 0.8f, 0.8f);
    for (Bullet* bullet : {straight.get(), right.get(), left.get()})
        bullet->trail.rate = 30;
    right->velocity += PolarVector(right->velocity.direction + 90.0f, sidePush);
    left->velocity += PolarVector(left->velocity.direction - 90.0f, sidePush);
    bullets.pushFront(std::move(straight));
    bullets.pushFront(std::move(right));
    bullets.pushFront(std::move(left));
    shots += 3;
}

void Ship::fireSingle()
{
    sounds::play(platform::Sound::Shot);
    auto bullet = makeBullet(0.8f, 0.8f, 1.0f);
    if (fireListener)
        fireListener->bulletFired(*bullet);
    bullets.pushFront(std::move(bullet));
    ++shots;
}

void Ship::hit()
{
    if (invulnerable || protectTime < protectionSeconds)
        return;
    shields -= shieldLossPerHit;
    sounds::play(platform::Sound::ShipHit);
    sinceHit = 0.0f;
}

bool Ship::isFinished() { return !alive && exhaust.isFinished() && fragments.isFinished(); }

void Ship::knockBack(const Body& other, int force)
{
    float away = gameMath::atan2(other.y - y, other.x - x) * radiansToDegrees + 180.0f;
    velocity += PolarVector(away, static_cast<float>(force));
}

void Ship::removeBullet(int id)
{
    bullets.removeIf([id](Bullet& bullet) { return bullet.id == id; });
}

void Ship::explode()
{
    sounds::play(platform::Sound::ShipExplosion);
    alive = false;
    fragments.emit(50);
    exhaust.emitting = false;
}

bool Ship::shieldGlowsFull() const
{
    return (invulnerable && invulnerableFlashOn(invulnerableDuration - invulnerableTime)) || protectTime < 1.5f;
}

void Ship::holdShieldGlow()
{
    if (shieldShows() && shieldGlowsFull())
        sinceHit = 0.0f;
}
