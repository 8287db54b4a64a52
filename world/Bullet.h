#pragma once

#include "effects/BulletTrail.h"
#include "world/GameObject.h"

// A spinning bolt with a glowing trail that flies straight for two seconds.
// The ship and the UFO fire them from their nose; the duel rebuilds them from
// values received over the network. Once dead the sprite is gone but the trail
// keeps fading, so the owning list destroys the bullet only when isFinished.
class Bullet : public GameObject {
public:
    static constexpr float lifetime = 2.0f;
    static constexpr float muzzleOffset = 35.0f; // bullets leave the shooter ahead of its nose
    static constexpr float muzzleSpeed = 175.0f; // added to the shooter's own speed
    static constexpr float collisionRadius = 10.0f;

    // Fired by a shooter: 35 px ahead of its nose, along its facing, at the
    // shooter's speed + 175 px/s.
    Bullet(const GameObject& shooter, float r, float g, float b);
    // Rebuilt from values received over the network; the caller sets id.
    Bullet(float x, float y, float direction, float speed, float r, float g, float b);

    void update(float dt) override;
    void hit() override;        // expires; still live until the next update
    bool isDead() override;     // past its lifetime; also stops the trail
    bool isFinished() override; // dead and the trail has faded
    // Past its lifetime, asking nothing of the trail: whether it still shows.
    bool expired() const { return age > lifetime; }
    const char* typeName() const override { return "Bullet"; }

    int id = -1;      // name on the duel wire; -1 until the shooter gives one
    float age = 0.0f; // seconds since the bullet was made
    BulletTrail trail;

private:
    // What both constructors share: size, collision circle and trail.
    void setUp(float r, float g, float b);
};
