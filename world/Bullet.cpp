#include "world/Bullet.h"

#include <cmath>

#include "core/Angles.h"
#include "core/Frame.h"
#include "core/GameMath.h"

namespace {

constexpr float spinPerUpdate = 10.0f;
constexpr int trailRate = 75;

} // namespace

Bullet::Bullet(const GameObject& shooter, float r, float g, float b)
{
    angle = shooter.angle;
    x = shooter.x + gameMath::cos(angle * degreesToRadians) * muzzleOffset;
    y = shooter.y + gameMath::sin(angle * degreesToRadians) * muzzleOffset;
    // Only the shooter's speed carries over, never its direction of travel, so
    // a bullet always leaves straight along the nose.
    velocity += PolarVector(angle, shooter.velocity.magnitude + muzzleSpeed);
    setUp(r, g, b);
}

Bullet::Bullet(float startX, float startY, float direction, float speed, float r, float g, float b)
{
    x = startX;
    y = startY;
    angle = direction;
    velocity = PolarVector(direction, speed);
    setUp(r, g, b);
}

void Bullet::setUp(float r, float g, float b)
{
    halfSize = 18.0f;
    collision.init(this, collisionRadius);
    trail.owner = this;
    trail.rate = trailRate;
    trail.r = r;
    trail.g = g;
    trail.b = b;
    trail.emitting = true;
}

void Bullet::update(float dt)
{
    x += velocity.xComponent() * dt;
    y += velocity.yComponent() * dt;
    wrapPosition();
    angle += spinPerUpdate * nominalFramesIn(dt);
    age += dt;
    // An expired bullet stops its trail here too, not only when someone asks
    // isDead, so a bullet that is never drawn still fades out and is removed.
    if (expired())
        trail.emitting = false;
    trail.update(dt);
}

void Bullet::hit()
{
    // Exactly the lifetime, not past it: the bullet stays live for the rest of
    // this collision pass and is dead from its next update on.
    age = lifetime;
    trail.emitting = false;
}

bool Bullet::isDead()
{
    if (expired()) {
        trail.emitting = false;
        return true;
    }
    return false;
}

bool Bullet::isFinished() { return expired() && trail.isFinished(); }
