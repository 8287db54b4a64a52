#pragma once

#include "core/Arena.h"
#include "core/Body.h"
#include "world/CollisionCircle.h"

// Base of everything that flies in the arena. Positions are pixels from the
// screen centre (see core/Arena.h); the arena wraps around at its edges. The session and the duel drive every object
// through the virtual operations below; the view layer draws them.
class GameObject : public Body {
public:
    GameObject();
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    virtual void update(float dt) = 0; // advance by dt seconds
    virtual void hit() = 0;            // a collision that counts
    virtual bool isDead() = 0;         // out of play: not drawn, never collides
    virtual bool isFinished() = 0;     // dead and its effects played out
    virtual const char* typeName() const = 0;

    // True when this object is alive and its circle overlaps the other circle.
    bool collidesWith(const CollisionCircle& other);

    // Brings a position that has left the arena in again from the opposite
    // edge; every object calls it after it moves, so the world wraps the same
    // whether or not anyone draws it.
    void wrapPosition();
    // True when the sprite reaches over the arena's edges on that axis (the
    // sprite being a square of the given half size, or of halfSize).
    bool straddlesX() const { return straddlesX(halfSize); }
    bool straddlesY() const { return straddlesY(halfSize); }
    bool straddlesX(float spriteHalfSize) const;
    bool straddlesY(float spriteHalfSize) const;
    // Where the sprite's copy across that axis's edge lies, relative to it.
    float wrapOffsetX() const { return x >= 0.0f ? -arenaWidth : arenaWidth; }
    float wrapOffsetY() const { return y >= 0.0f ? -arenaHeight : arenaHeight; }

    float halfSize = 0.0f;
    CollisionCircle collision;
};
