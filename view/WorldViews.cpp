/*
 * Draws the asteroids, bullets, ship, pick-up and UFO from their current state. Sprites that wrap
 * go through drawWrapped, which finds the arena edges the picture straddles and calls drawCopy for
 * each place it must appear; drawCopy builds the frame, draws the sprite and passes the same frame
 * to drawBounds for the outlines. Trails, exhaust and fragments are left to the effect views, and
 * are drawn apart from the object's own sprite because they can outlast it.
 */
#include "view/WorldViews.h"

#include <array>
#include <vector>

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/GameMath.h"
#include "render/Canvas.h"
#include "view/EffectViews.h"

namespace view {

namespace {

// Each copy of a wrapped sprite gets its own outline colour, so the copies can
// be told apart on screen: first, across x, across y, corner.
constexpr std::array<render::Colour, 4> copyColours{{{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}};

// Goes with the 18-degree step in drawBounds: 20 times 18 closes the circle, so change both
// together.
constexpr int circleSegments = 20;

render::Colour shieldGreen(float alpha) { return {0.1f, 1.0f, 0.1f, alpha}; }

// The ring has gaps at 135 and 315 degrees; the two sparks on the 45-degree
// diagonal are blue, the rest green.
struct Spark {
    // In degrees, added to the ring's own spin.
    float angle;
    float r, g, b;
};
constexpr Spark sparks[] = {
    {0.0f, 0, 1, 0}, {45.0f, 0, 0, 1}, {90.0f, 0, 1, 0}, {180.0f, 0, 1, 0}, {225.0f, 0, 0, 1}, {270.0f, 0, 1, 0},
};
constexpr float sparkDistance = 25.0f;
constexpr float sparkHalfSize = 12.0f;

const render::Colour ufoBulletTint{1.0f, 0.0f, 0.0f, 1.0f};

// Places one copy: the offset is zero for the object itself and a wrap offset for the others.
// copyIndex matters only for the outline's colour.
void drawCopy(const GameObject& object, const platform::Sprite& picture, float halfSize, render::Colour colour,
              render::Blend blend, float offsetX, float offsetY, int copyIndex, const ViewFlags& flags)
{
    const render::Transform frame = render::Transform::at(object.x + offsetX + arenaHalfWidth,
                                                          object.y + offsetY + arenaHalfHeight)
                                        .rotated(object.angle + 90.0f);
    render::centredSprite(picture, halfSize, frame, colour, blend);
    drawBounds(object.collision, halfSize, frame, copyIndex, flags);
}

// Full glow while it shows full; otherwise the shield level, fading after a hit.
render::Colour shieldColour(const Ship& ship)
{
    if (ship.shieldGlowsFull())
        return shieldGreen(0.7f);
    // With shields at 0.5 and sinceHit at 1, alpha is 0.5 * 0.7 * 0.6 = 0.21.
    return shieldGreen(ship.shields * 0.7f * (1.0f - 0.4f * ship.sinceHit));
}

// The sparks circle the pick-up itself and get no copies across the edges.
void drawSparks(const Special& special, const platform::Sprite& picture)
{
    for (const Spark& spark : sparks) {
        // The order matters: both turns come before the step outward, so each spark is carried
        // round the pick-up at a distance of 25. spin is in radians while rotated takes degrees,
        // hence the conversion. With no spin, the 90-degree spark sits 25 along the y axis.
        const render::Transform frame = render::Transform::at(special.x + arenaHalfWidth, special.y + arenaHalfHeight)
                                            .rotated(special.spin * radiansToDegrees)
                                            .rotated(spark.angle)
                                            .translated(sparkDistance, 0.0f);
        render::centredSprite(picture, sparkHalfSize, frame, {spark.r, spark.g, spark.b, 1.0f});
    }
}

} // namespace

// Copies are numbered in the order drawn; each number has its outline colour.
void drawWrapped(const GameObject& object, const platform::Sprite& picture, float halfSize, render::Colour colour,
                 render::Blend blend, const ViewFlags& flags)
{
    // Tested with the size being drawn, not the object's own, so the ship's shield gets copies by
    // its own extent, independently of the hull.
    const bool acrossX = object.straddlesX(halfSize);
    const bool acrossY = object.straddlesY(halfSize);
    // The copy across y is number 2 when the sprite straddles x as well, but 1 when it does not.
    int copy = 0;
    drawCopy(object, picture, halfSize, colour, blend, 0.0f, 0.0f, copy++, flags);
    if (acrossX)
        drawCopy(object, picture, halfSize, colour, blend, object.wrapOffsetX(), 0.0f, copy++, flags);
    if (acrossY)
        drawCopy(object, picture, halfSize, colour, blend, 0.0f, object.wrapOffsetY(), copy++, flags);
    // In a corner the two single copies leave the diagonally opposite corner bare; this fourth one
    // fills it.
    if (acrossX && acrossY)
        drawCopy(object, picture, halfSize, colour, blend, object.wrapOffsetX(), object.wrapOffsetY(), copy, flags);
}

void drawWrapped(const GameObject& object, const platform::Sprite& picture, const ViewFlags& flags,
                 render::Colour colour, render::Blend blend)
{
    drawWrapped(object, picture, object.halfSize, colour, blend, flags);
}

void drawBounds(const CollisionCircle& circle, float squareHalfSize, const render::Transform& frame, int copyIndex,
                const ViewFlags& flags)
{
    if (!flags.collisionBounds)
        return;
    std::vector<render::Point> outline;
    for (int i = 0; i < circleSegments; ++i) {
        // Points run from 0 to 342 degrees, relative to the object's centre; lineLoop joins the
        // last to the first, and the frame puts them in place.
        const float a = static_cast<float>(i * 18) * degreesToRadians;
        outline.push_back({circle.radius * gameMath::cos(a), circle.radius * gameMath::sin(a)});
    }
    // The remainder keeps the colour index inside the four-entry table.
    render::lineLoop(outline, frame, copyColours[static_cast<size_t>(copyIndex) % copyColours.size()], 2.0f);
    const float h = squareHalfSize;
    render::lineLoop({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, frame, {0, 0, 1, 1}, 2.0f);
}

void drawAsteroid(const Asteroid& asteroid, const WorldPictures& pictures, const ViewFlags& flags)
{
    if (asteroid.alive)
        drawWrapped(asteroid, *pictures.asteroids[static_cast<size_t>(asteroid.textureIndex)], flags);
    // Needs no check of its own, since slots without life are skipped.
    drawFragments(asteroid.fragments, pictures);
}

void drawAsteroids(const AsteroidCollection& field, const WorldPictures& pictures, const ViewFlags& flags)
{
    // The backdrop goes first so that the rocks lie over it. It is drawn by adding light, so a
    // caller that also draws it would get brighter stars.
    drawBackground(pictures, flags);
    field.asteroids.forEach([&](const Asteroid& asteroid) { drawAsteroid(asteroid, pictures, flags); });
}

void drawBullet(const Bullet& bullet, const WorldPictures& pictures, const ViewFlags& flags, render::Colour tint)
{
    if (!bullet.expired())
        drawWrapped(bullet, *pictures.bullet, flags, tint);
    // Outside the check, so that the trail can fade out after the bolt has gone.
    drawBulletTrail(bullet.trail, pictures);
}

void drawShip(const Ship& ship, const WorldPictures& pictures, const ViewFlags& flags)
{
    // Bullets and exhaust do not depend on the ship being alive: shots already fired stay on
    // screen after it is lost.
    ship.bullets.forEach([&](const Bullet& bullet) { drawBullet(bullet, pictures, flags); });
    drawExhaust(ship.exhaust, pictures);
    if (ship.alive) {
        drawWrapped(ship, *pictures.ship, flags);
        // Alpha falls from 0.5 to 0: at 0.1 since thrust it is 0.4. The test also keeps it from
        // going negative.
        if (ship.sinceThrust < 0.5f) // the flame fades within half a second
            drawWrapped(ship, *pictures.thrustMask, flags, {1.0f, 1.0f, 1.0f, 0.5f - ship.sinceThrust});
        if (ship.shieldShows())
            drawWrapped(ship, *pictures.shield, Ship::shieldHalfSize, shieldColour(ship), render::Blend::Over, flags);
    }
    if (!ship.fragments.isFinished())
        drawFragments(ship.fragments, pictures);
}

void drawPowerUp(const Special& special, const WorldPictures& pictures, const ViewFlags& flags)
{
    // The two parts are independent, so fragments can still be drawn once the pick-up is hidden.
    if (special.visible) {
        drawWrapped(special, *pictures.powerUp, flags);
        drawSparks(special, *pictures.bulletSpark);
    }
    if (!special.fragments.isFinished())
        drawFragments(special.fragments, pictures);
}

void drawUfo(const UFO& ufo, const WorldPictures& pictures, const ViewFlags& flags)
{
    if (ufo.alive) {
        drawWrapped(ufo, *pictures.ufo, flags, {1.0f, 1.0f, 1.0f, ufo.alpha});
        ufo.bullets.forEach([&](const Bullet& bullet) { drawBullet(bullet, pictures, flags, ufoBulletTint); });
        // Leaves before the fragments, which are drawn only when the craft is gone.
        return;
    }
    if (!ufo.fragments.isFinished())
        drawFragments(ufo.fragments, pictures);
    ufo.bullets.forEach([&](const Bullet& bullet) {
        // A bullet is passed over only when both it and its trail are done; an expired one with a
        // live trail still needs drawing.
        if (!(bullet.expired() && bullet.trail.isFinished()))
            drawBullet(bullet, pictures, flags);
    });
}

} // namespace view
