#include "world/CollisionCircle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/GameMath.h"
#include "core/Globals.h"
#include "render/Canvas.h"
#include "world/GameObject.h"

namespace {

float length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

// Each copy of a wrapped sprite gets its own outline colour, so the copies can
// be told apart on screen: first, across x, across y, corner.
constexpr std::array<render::Colour, 4> copyColours{{{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}};

constexpr int circleSegments = 20;

// Wholly inside the arena, with its sprite square: it straddles no edge, so
// it has no images across them.
// Most tests of a frame are of such objects and skip the edge tests. With a
// size of at least 0, a square inside the arena has its centre inside too.
bool wrapsNowhere(const GameObject& object)
{
    const float screenX = object.x + arenaHalfWidth;
    const float screenY = object.y + arenaHalfHeight;
    const float h = object.halfSize;
    return h >= 0.0f && screenX - h >= 0.0f && screenX + h <= arenaWidth && screenY - h >= 0.0f &&
           screenY + h <= arenaHeight;
}

} // namespace

void CollisionCircle::init(GameObject* newOwner, float newRadius)
{
    owner = newOwner;
    radius = newRadius;
}

bool CollisionCircle::overlaps(const CollisionCircle& other) const
{
    const GameObject& a = *owner;
    const GameObject& b = *other.owner;
    const float ax = a.x;
    const float ay = a.y;
    float d = length(ax - b.x, ay - b.y);
    if (wrapsNowhere(a))
        return radius + other.radius > d;
    // The same images across the edges that drawSprite shows.
    if (a.straddlesX())
        d = std::min(d, length(ax + a.wrapOffsetX() - b.x, ay - b.y));
    if (a.straddlesY())
        d = std::min(d, length(ax - b.x, ay + a.wrapOffsetY() - b.y));
    if (a.straddlesX() && a.straddlesY())
        d = std::min(d, length(ax + a.wrapOffsetX() - b.x, ay + a.wrapOffsetY() - b.y));
    return radius + other.radius > d;
}

void CollisionCircle::drawBounds(const render::Transform& frame, int copyIndex) const
{
    if (!showCollisionBounds)
        return;
    std::vector<render::Point> circle;
    for (int i = 0; i < circleSegments; ++i) {
        const float a = static_cast<float>(i * 18) * degreesToRadians;
        circle.push_back({radius * gameMath::cos(a), radius * gameMath::sin(a)});
    }
    render::lineLoop(circle, frame, copyColours[static_cast<size_t>(copyIndex) % copyColours.size()], 2.0f);
    const float h = owner->halfSize;
    render::lineLoop({{-h, -h}, {h, -h}, {h, h}, {-h, h}}, frame, {0, 0, 1, 1}, 2.0f);
}
