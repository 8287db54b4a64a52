#include "world/UFO.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/Frame.h"
#include "core/GameMath.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"

namespace {

constexpr float ufoHalfSize = 24.0f;
constexpr float flyingAngle = 90.0f; // the view adds 90: the image is turned over
constexpr float bobHeight = 3.0f;    // pixels per nominal 10 ms frame, not per second
constexpr float launchFadeRate = 4.0f;
constexpr int burstSize = 80;

} // namespace

UFO::UFO()
{
    halfSize = ufoHalfSize;
    angle = flyingAngle;
    collision.init(this, ufoHalfSize);
    fragments.owner = this;
}

void UFO::launch()
{
    angle = flyingAngle;
    phase = 0.0f;
    alpha = 0.0f;
    fadeRate = launchFadeRate;
    alive = true;
    if (gameRandom::next() % 2 == 0) {
        velocity.direction = 0.0f;
        x = halfSize - arenaHalfWidth;
    } else {
        velocity.direction = 180.0f;
        x = arenaHalfWidth - halfSize;
    }
    velocity.magnitude = static_cast<float>(gameRandom::next() % 45 + 85);
    do {
        y = static_cast<float>(gameRandom::next() % screenHeight - screenHeight / 2);
    } while (touchesTarget());
    // Whole-number arithmetic on purpose: the crossing lasts 7 to 12 full seconds.
    int horizontalSpeed = std::abs(
        static_cast<int>(gameMath::cos(velocity.direction * degreesToRadians) * velocity.magnitude));
    lifetime = static_cast<float>(screenWidth / horizontalSpeed);
}

bool UFO::touchesTarget() { return target != nullptr && collidesWith(target->collision); }

void UFO::stop()
{
    lifetime = 0.0f;
    alive = false;
}

void UFO::hit()
{
    alive = false;
    fragments.emit(burstSize);
    sounds::play(platform::Sound::UfoExplosion);
}

void UFO::fire()
{
    fireTimer = fireInterval;
    if (target == nullptr)
        return;
    sounds::play(platform::Sound::UfoShot);
    float aim = gameMath::atan2(target->y - y, target->x - x) * radiansToDegrees;
    angle = aim + static_cast<float>(gameRandom::next() % 45 - 23);
    // The bullet takes its direction from the UFO's facing, so turn it for the
    // shot only.
    bullets.pushFront(std::make_unique<Bullet>(*this, 1.0f, 0.8f, 0.8f));
    angle = flyingAngle;
}

void UFO::update(float dt)
{
    if (!alive) {
        updateRemains(dt);
        return;
    }
    lifetime -= dt;
    if (lifetime < 0.0f) {
        alive = false;
        return;
    }
    fly(dt);
    fade(dt);
    if (fireTimer < 0.0f)
        fire();
    else
        fireTimer -= dt;
    bullets.forEach([dt](Bullet& bullet) { bullet.update(dt); });
    bullets.removeIf([](Bullet& bullet) { return bullet.isFinished(); });
}

// The bob was tuned as a fixed amount per frame at 100 frames a second.
void UFO::fly(float dt)
{
    x += velocity.xComponent() * dt;
    y += velocity.yComponent() * dt + bobHeight * gameMath::sin(phase) * nominalFramesIn(dt);
    wrapPosition();
    phase += pi * dt;
}

// In over the first quarter second, out over the last.
void UFO::fade(float dt)
{
    float fadeTime = 1.0f / fadeRate;
    if (alpha < 1.0f && lifetime > fadeTime)
        alpha += fadeRate * dt;
    if (lifetime < fadeTime)
        alpha -= fadeRate * dt;
}

// While the UFO is gone its fragments and bullets play out, but nothing is
// removed until the next crossing. A bullet fired just before the end may not
// have a trail particle yet; it still flies, or it would hang in the arena
// unseen and yet able to hit the ship.
void UFO::updateRemains(float dt)
{
    if (!fragments.isFinished())
        fragments.update(dt);
    bullets.forEach([dt](Bullet& bullet) {
        if (!bullet.isFinished())
            bullet.update(dt);
    });
}
