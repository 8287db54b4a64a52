#include "world/PowerUp.h"

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/Frame.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"

namespace {

constexpr float pickupRadius = 17.0f;
constexpr float sparkSpinPerFrame = 0.06981317f; // 4 degrees, per nominal frame

} // namespace

Special::Special()
{
    halfSize = pickupRadius;
    angle = -90.0f; // the view adds 90, so the image stands upright
    collision.init(this, pickupRadius);
    fragments.owner = this;
    reset();
}

void Special::reset()
{
    clock = 0.0f;
    lastChange = 0.0f;
}

void Special::appear()
{
    sounds::play(platform::Sound::PowerUpAppear);
    showTime = showDuration;
    spin = 0.0f;
    visible = true;
    interval = static_cast<float>(gameRandom::next() % 10 + 15);
    do {
        x = static_cast<float>(gameRandom::next() % screenWidth - screenWidth / 2);
        y = static_cast<float>(gameRandom::next() % screenHeight - screenHeight / 2);
    } while (touchesTarget());
}

bool Special::touchesTarget() { return target != nullptr && collidesWith(target->collision); }

std::optional<PowerUpKind> Special::checkPickup()
{
    if (!visible || target == nullptr || !target->collision.overlaps(collision))
        return std::nullopt;
    sounds::play(platform::Sound::PowerUpTaken);
    visible = false;
    lastChange = clock;
    return static_cast<PowerUpKind>(gameRandom::next() % kindCount);
}

void Special::update(float dt)
{
    clock += dt;
    wrapPosition();
    if (clock > lastChange + interval) {
        if (!visible)
            appear();
        // Measured with the interval appear() has just drawn, so a much shorter
        // new interval hides the pick-up in the frame it was shown.
        if (lastChange + interval + showTime < clock) {
            visible = false;
            lastChange = clock;
        }
    }
    turnSparks(dt);
    fragments.update(dt);
}

void Special::turnSparks(float dt)
{
    if (visible)
        spin += sparkSpinPerFrame * nominalFramesIn(dt);
}
