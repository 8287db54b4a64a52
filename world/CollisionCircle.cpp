#include "world/CollisionCircle.h"

#include <algorithm>
#include <cmath>

#include "core/Arena.h"
#include "world/GameObject.h"

namespace {

float length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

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
    // The same images across the edges that the view draws.
    if (a.straddlesX())
        d = std::min(d, length(ax + a.wrapOffsetX() - b.x, ay - b.y));
    if (a.straddlesY())
        d = std::min(d, length(ax - b.x, ay + a.wrapOffsetY() - b.y));
    if (a.straddlesX() && a.straddlesY())
        d = std::min(d, length(ax + a.wrapOffsetX() - b.x, ay + a.wrapOffsetY() - b.y));
    return radius + other.radius > d;
}
