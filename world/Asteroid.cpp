#include "world/Asteroid.h"

#include <cmath>

#include "core/Angles.h"
#include "core/Frame.h"
#include "core/GameMath.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"

namespace {

constexpr int burstSize = 80;

// Smaller rocks burst higher and shorter.
platform::Sound burstSound(int sizeClass)
{
    switch (sizeClass) {
    case Asteroid::big:
        return platform::Sound::AsteroidBurstBig;
    case Asteroid::medium:
        return platform::Sound::AsteroidBurstMedium;
    default:
        return platform::Sound::AsteroidBurstSmall;
    }
}

} // namespace

Asteroid::Asteroid()
{
    float launchSpeed = static_cast<float>(gameRandom::next() % 50 + 25);
    // Always negative: every asteroid turns counter-clockwise on the screen.
    spin = static_cast<float>(gameRandom::next() % 50) * 0.01f - 0.75f;
    angle = static_cast<float>(gameRandom::next() % 360);
    textureIndex = gameRandom::next() % 3;
    placeRandomly();
    velocity += PolarVector(angle, launchSpeed);
    halfSize = 50.0f;
    collision.init(this, 48.0f);
    fragments.owner = this;
}

void Asteroid::placeRandomly()
{
    // The distance can exceed the half height of the arena; the wrap of the
    // first draw brings such a position back on screen.
    float distance = static_cast<float>(gameRandom::next() % 300 + 100);
    float bearing = static_cast<float>(gameRandom::next() % 360) * degreesToRadians;
    x = gameMath::cos(bearing) * distance;
    y = gameMath::sin(bearing) * distance;
}

void Asteroid::update(float dt)
{
    x += velocity.xComponent() * dt;
    y += velocity.yComponent() * dt;
    wrapPosition();
    angle += spin * nominalFramesIn(dt);
    fragments.update(dt);
}

void Asteroid::hit()
{
    sounds::play(burstSound(sizeClass));
    alive = false;
    fragments.emit(burstSize);
}

bool Asteroid::isFinished() { return !alive && fragments.isFinished(); }
