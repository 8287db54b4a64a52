#pragma once

#include "world/CollisionCircle.h"
#include "world/PolarVector.h"

// Base of everything that flies in the arena. Positions are pixels from the
// screen centre (screen point = x + 512, y + 384); the arena wraps around at
// its edges. The session and the duel drive every object through the virtual
// operations below.
class GameObject {
public:
    GameObject();
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    virtual void update(float dt) = 0;       // advance by dt seconds
    virtual void draw() = 0;                 // sprite, effects and owned objects
    virtual void hit() = 0;                  // a collision that counts
    virtual bool isDead() = 0;               // out of play: not drawn, never collides
    virtual bool isFinished() = 0;           // dead and its effects played out
    virtual const char* typeName() const = 0;

    // True when this object is alive and its circle overlaps the other circle.
    bool collidesWith(const CollisionCircle& other);

    // Draws the square sprite with the bound texture and the current colour,
    // plus its copies across the edges it straddles (up to four in a corner).
    void drawSprite();

    // Wrap the position on one axis; true when the sprite straddles that
    // axis's edges (always true when the position was moved).
    bool wrapX();
    bool wrapY();
    float wrapOffsetX() const { return x >= 0.0f ? -1024.0f : 1024.0f; }
    float wrapOffsetY() const { return y >= 0.0f ? -768.0f : 768.0f; }

    float halfSize = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    PolarVector velocity;
    CollisionCircle collision;

private:
    // One copy of the sprite, shifted by the given offset, and its outline.
    void drawCopy(float offsetX, float offsetY, int copyIndex);
};
