#include "duel/NetShip.h"

#include "view/EffectViews.h"
#include "view/WorldViews.h"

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

// The glow fades over the seconds after a hit and shows the shield level.
void NetShip::draw(const view::WorldPictures& pictures, const view::ViewFlags& flags) const
{
    bullets.forEach([&](const Bullet& bullet) { view::drawBullet(bullet, pictures, flags); });
    view::drawExhaust(exhaust, pictures);
    if (!fragments.isFinished())
        view::drawFragments(fragments, pictures);
    if (!alive)
        return;
    view::drawWrapped(*this, *pictures.ship, flags);
    if (sinceHit < hitGlowSeconds)
        view::drawWrapped(*this, *pictures.shield, hitGlowHalfSize,
                          {0.1f, 1.0f, 0.1f, (1.0f - 0.4f * sinceHit) * shields * 0.7f}, render::Blend::Over, flags);
}

// Spawn protection counts here as on the local ship; the other side reports
// the glow of the hit through sinceHit, so that is left alone.
void NetShip::hit()
{
    if (protectTime < protectionSeconds)
        return;
    shields -= shieldLossPerHit;
    fragments.emit(sparksPerHit);
}
