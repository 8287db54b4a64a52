#include "world/PowerUp.h"

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/Frame.h"
#include "core/GameRandom.h"
#include "core/Globals.h"
#include "core/SoundEvents.h"
#include "render/Canvas.h"

namespace {

constexpr float pickupRadius = 17.0f;
constexpr float sparkSpinPerFrame = 0.06981317f; // 4 degrees, per nominal frame
constexpr float sparkDistance = 25.0f;
constexpr float sparkHalfSize = 12.0f;

// The ring has gaps at 135 and 315 degrees; the two sparks on the 45-degree
// diagonal are blue, the rest green.
struct Spark {
    float angle;
    float r, g, b;
};
constexpr Spark sparks[] = {
    {0.0f, 0, 1, 0}, {45.0f, 0, 0, 1}, {90.0f, 0, 1, 0}, {180.0f, 0, 1, 0}, {225.0f, 0, 0, 1}, {270.0f, 0, 1, 0},
};

// Shared by every pick-up, loaded by the first one.
const platform::Sprite* pickupPicture = nullptr;
const platform::Sprite* sparkPicture = nullptr;

} // namespace

Special::Special()
{
    if (!pickupPicture) {
        pickupPicture = &resourceManager->sprite("Graphics/powerup");
        sparkPicture = &resourceManager->sprite("Graphics/bullet_particle");
    }
    halfSize = pickupRadius;
    angle = -90.0f; // drawSprite adds 90, so the image stands upright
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

void Special::draw()
{
    if (visible) {
        drawSprite(*pickupPicture);
        drawSparks();
    }
    if (!fragments.isFinished())
        fragments.draw();
}

// The sparks circle the pick-up itself and get no copies across the edges.
void Special::drawSparks() const
{
    for (const Spark& spark : sparks) {
        const render::Transform frame = render::Transform::at(x + arenaHalfWidth, y + arenaHalfHeight)
                                            .rotated(spin * radiansToDegrees)
                                            .rotated(spark.angle)
                                            .translated(sparkDistance, 0.0f);
        render::centredSprite(*sparkPicture, sparkHalfSize, frame, {spark.r, spark.g, spark.b, 1.0f});
    }
}
