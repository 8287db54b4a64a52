/*
 * Wraps positions and tests overlap for world objects; edge checks first shift centre-based
 * coordinates so that they run from 0.
 */
#include "world/GameObject.h"

GameObject::GameObject() = default;

// The cheap geometric test first: most pairs are far apart, and isDead is a
// virtual call.
bool GameObject::collidesWith(const CollisionCircle& other) { return collision.overlaps(other) && !isDead(); }

// Moves at most one arena size per axis and call; a position exactly on an edge stays put.
void GameObject::wrapPosition()
{
    const float screenX = x + arenaHalfWidth;
    if (screenX < 0.0f || screenX > arenaWidth)
        x += wrapOffsetX();
    const float screenY = y + arenaHalfHeight;
    if (screenY < 0.0f || screenY > arenaHeight)
        y += wrapOffsetY();
}

// Touching is not straddling: with half size 32, a centre 32 px inside the edge gives false, 31 px
// true.
bool GameObject::straddlesX(float spriteHalfSize) const
{
    const float screenX = x + arenaHalfWidth;
    return screenX - spriteHalfSize < 0.0f || screenX + spriteHalfSize > arenaWidth;
}

bool GameObject::straddlesY(float spriteHalfSize) const
{
    const float screenY = y + arenaHalfHeight;
    return screenY - spriteHalfSize < 0.0f || screenY + spriteHalfSize > arenaHeight;
}
