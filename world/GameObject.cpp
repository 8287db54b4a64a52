#include "world/GameObject.h"

#include <GL/gl.h>

#include "core/Quad.h"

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
void GameObject::drawSprite()
{
    if (isDead())
        return;
    const bool acrossX = straddlesX();
    const bool acrossY = straddlesY();
    int copy = 0;
    drawCopy(0.0f, 0.0f, copy++);
    if (acrossX)
        drawCopy(wrapOffsetX(), 0.0f, copy++);
    if (acrossY)
        drawCopy(0.0f, wrapOffsetY(), copy++);
    if (acrossX && acrossY)
        drawCopy(wrapOffsetX(), wrapOffsetY(), copy);
    glColor3f(1, 1, 1);
}

void GameObject::drawCopy(float offsetX, float offsetY, int copyIndex)
{
    const float h = halfSize;
    glLoadIdentity();
    glTranslatef(x + offsetX + arenaHalfWidth, y + offsetY + arenaHalfHeight, 0.0f);
    glRotatef(angle + 90.0f, 0.0f, 0.0f, 1.0f);
    drawTexturedQuad(-h, -h, h, h);
    collision.drawBounds(copyIndex);
}
