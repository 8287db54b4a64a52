#include "duel/NetShip.h"

namespace {

constexpr float hitGlowSeconds = 2.5f;
constexpr float hitGlowHalfSize = 48.0f;
constexpr int sparksPerHit = 20;

} // namespace

NetShip::NetShip() : Ship(0)
{
    x = 0.0f;
    y = 0.0f;
}

void NetShip::applyState(const duel::ShipState& state)
{
    x = state.x;
    y = state.y;
    angle = state.angle;
    rotationSpeed = state.turnRate;
    velocity.direction = state.direction;
    velocity.magnitude = state.speed;
    exhaust.emitting = state.thrusting;
    sinceHit = state.sinceHit;
}

void NetShip::fly(float dt, ShipPermissions allowed)
{
    if (alive) {
        x += velocity.xComponent() * dt;
        y += velocity.yComponent() * dt;
        wrapPosition();
        angle += rotationSpeed * dt;
    }
    // Bullets already in flight play out even after the ship has exploded.
    bullets.forEach([dt](Bullet& bullet) { bullet.update(dt); });
    bullets.removeIf([](Bullet& bullet) { return bullet.isFinished(); });
    if (allowed.protectionRuns)
        protectTime += dt;
    sinceThrust += dt;
    sinceHit += dt;
    exhaust.update(dt);
    if (!fragments.isFinished())
        fragments.update(dt);
}

void NetShip::draw()
{
    bullets.forEach([](Bullet& bullet) { bullet.draw(); });
    exhaust.draw();
    if (!fragments.isFinished())
        fragments.draw();
    if (!alive)
        return;
    drawSprite(*images().ship);
    if (sinceHit < hitGlowSeconds)
        drawHitGlow();
}

// The glow fades over the seconds after a hit and shows the shield level.
void NetShip::drawHitGlow()
{
    const float spriteSize = halfSize;
    halfSize = hitGlowHalfSize;
    drawSprite(*images().shield, {0.1f, 1.0f, 0.1f, (1.0f - 0.4f * sinceHit) * shields * 0.7f});
    halfSize = spriteSize;
}

// Spawn protection counts here as on the local ship; the other side reports
// the glow of the hit through sinceHit, so that is left alone.
void NetShip::hit()
{
    if (protectTime < protectionSeconds)
        return;
    shields -= 0.2f;
    fragments.emit(sparksPerHit);
}
