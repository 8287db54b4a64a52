#include "world/GameObject.h"

#include "render/Canvas.h"

GameObject::GameObject() = default;

// The cheap geometric test first: most pairs are far apart, and isDead is a
// virtual call.
bool GameObject::collidesWith(const CollisionCircle& other) { return collision.overlaps(other) && !isDead(); }

void GameObject::wrapPosition()
{
    const float screenX = x + arenaHalfWidth;
    if (screenX < 0.0f || screenX > arenaWidth)
        x += wrapOffsetX();
    const float screenY = y + arenaHalfHeight;
    if (screenY < 0.0f || screenY > arenaHeight)
        y += wrapOffsetY();
}

bool GameObject::straddlesX() const
{
    const float screenX = x + arenaHalfWidth;
    return screenX - halfSize < 0.0f || screenX + halfSize > arenaWidth;
}

bool GameObject::straddlesY() const
{
    const float screenY = y + arenaHalfHeight;
    return screenY - halfSize < 0.0f || screenY + halfSize > arenaHeight;
}

// Copies are numbered in the order drawn; each number has its outline colour.
void GameObject::drawSprite(const platform::Sprite& picture, render::Colour colour, render::Blend blend)
{
    if (isDead())
        return;
    const bool acrossX = straddlesX();
    const bool acrossY = straddlesY();
    int copy = 0;
    drawCopy(picture, colour, blend, 0.0f, 0.0f, copy++);
    if (acrossX)
        drawCopy(picture, colour, blend, wrapOffsetX(), 0.0f, copy++);
    if (acrossY)
        drawCopy(picture, colour, blend, 0.0f, wrapOffsetY(), copy++);
    if (acrossX && acrossY)
        drawCopy(picture, colour, blend, wrapOffsetX(), wrapOffsetY(), copy);
}

void GameObject::drawCopy(const platform::Sprite& picture, render::Colour colour, render::Blend blend, float offsetX,
                          float offsetY, int copyIndex)
{
    const render::Transform frame =
        render::Transform::at(x + offsetX + arenaHalfWidth, y + offsetY + arenaHalfHeight).rotated(angle + 90.0f);
    render::centredSprite(picture, halfSize, frame, colour, blend);
    collision.drawBounds(frame, copyIndex);
}
