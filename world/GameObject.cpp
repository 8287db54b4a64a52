#include "world/GameObject.h"

#include <GL/gl.h>

#include "app/Quad.h"

GameObject::GameObject() = default;

bool GameObject::collidesWith(const CollisionCircle& other)
{
    // The overlap test runs first even for a dead object: it also wraps the
    // position, exactly as a draw would.
    const bool overlapping = collision.overlaps(other);
    return overlapping && !isDead();
}

// The screen position is taken before the move, so the straddle answer is the
// one for where the object was drawn first.
bool GameObject::wrapX()
{
    const float screenX = x + 512.0f;
    if (screenX < 0.0f || screenX > 1024.0f)
        x += wrapOffsetX();
    return screenX - halfSize < 0.0f || screenX + halfSize > 1024.0f;
}

bool GameObject::wrapY()
{
    const float screenY = y + 384.0f;
    if (screenY < 0.0f || screenY > 768.0f)
        y += wrapOffsetY();
    return screenY - halfSize < 0.0f || screenY + halfSize > 768.0f;
}

void GameObject::drawSprite()
{
    if (isDead())
        return;
    bool xCopyDrawn = false;
    bool yCopyDrawn = false;
    bool cornerCopyDrawn = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    for (int copy = 0;; ++copy) {
        drawCopy(offsetX, offsetY, copy);
        offsetX = 0.0f;
        offsetY = 0.0f;
        if (!xCopyDrawn && wrapX()) {
            offsetX = wrapOffsetX();
            xCopyDrawn = true;
        } else if (!yCopyDrawn && wrapY()) {
            offsetY = wrapOffsetY();
            yCopyDrawn = true;
        } else if (!cornerCopyDrawn && wrapX() && wrapY()) {
            offsetX = wrapOffsetX();
            offsetY = wrapOffsetY();
            cornerCopyDrawn = true;
        } else {
            break;
        }
    }
    glColor3f(1, 1, 1);
}

void GameObject::drawCopy(float offsetX, float offsetY, int copyIndex)
{
    const float h = halfSize;
    glLoadIdentity();
    glTranslatef(x + offsetX + 512.0f, y + offsetY + 384.0f, 0.0f);
    glRotatef(angle + 90.0f, 0.0f, 0.0f, 1.0f);
    drawTexturedQuad(-h, -h, h, h);
    collision.drawBounds(copyIndex);
}
