#include "world/CollisionCircle.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/Globals.h"
#include "world/GameObject.h"

namespace {

float length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

struct Colour {
    float r, g, b;
};

// Each copy of a wrapped sprite gets its own outline colour, so the copies can
// be told apart on screen: first, across x, across y, corner.
constexpr std::array<Colour, 4> copyColours{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 0}}};

constexpr int circleSegments = 20;

// Wholly inside the arena, with its sprite square: GameObject::wrapX and wrapY
// would neither move the object nor report a straddle, so it has no images.
// Most tests of a frame are of such objects and skip the wrap calls. With a
// size of at least 0, a square inside the arena has its centre inside too.
bool wrapsNowhere(const GameObject& object)
{
    const float screenX = object.x + 512.0f;
    const float screenY = object.y + 384.0f;
    const float h = object.halfSize;
    return h >= 0.0f && screenX - h >= 0.0f && screenX + h <= 1024.0f && screenY - h >= 0.0f &&
           screenY + h <= 768.0f;
}

} // namespace

void CollisionCircle::init(GameObject* newOwner, float newRadius)
{
    owner = newOwner;
    radius = newRadius;
}

bool CollisionCircle::overlaps(const CollisionCircle& other) const
{
    GameObject& a = *owner;
    const GameObject& b = *other.owner;
    const float ax = a.x;
    const float ay = a.y;
    float d = length(ax - b.x, ay - b.y);
    if (wrapsNowhere(a))
        return radius + other.radius > d;
    // The offsets are taken after the wrap each call makes, like drawSprite's
    // copies, so the test sees the same images the player sees.
    if (a.wrapX())
        d = std::min(d, length(ax + a.wrapOffsetX() - b.x, ay - b.y));
    if (a.wrapY())
        d = std::min(d, length(ax - b.x, ay + a.wrapOffsetY() - b.y));
    if (a.wrapX() && a.wrapY())
        d = std::min(d, length(ax + a.wrapOffsetX() - b.x, ay + a.wrapOffsetY() - b.y));
    return radius + other.radius > d;
}

void CollisionCircle::drawBounds(int copyIndex) const
{
    if (!showCollisionBounds)
        return;
    glDisable(GL_TEXTURE_2D);
    const Colour& colour = copyColours[static_cast<size_t>(copyIndex) % copyColours.size()];
    glColor3f(colour.r, colour.g, colour.b);
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < circleSegments; ++i) {
        const float a = static_cast<float>(i * 18) * degreesToRadians;
        glVertex2f(radius * std::cos(a), radius * std::sin(a));
    }
    glEnd();

    const float h = owner->halfSize;
    glColor3f(0, 0, 1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(-h, -h);
    glVertex2f(h, -h);
    glVertex2f(h, h);
    glVertex2f(-h, h);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
}
