#pragma once

class GameObject;

// The collision shape of a world object: a circle around the owner's position.
class CollisionCircle {
public:
    void init(GameObject* newOwner, float newRadius);

    // True when the circles overlap (touching is not overlapping). The owner of
    // this circle is tested together with its wrapped images across the arena
    // edges, so an overlap that exists only through the other owner's image is
    // found when the test is made from that side.
    bool overlaps(const CollisionCircle& other) const;

    float radius = 0.0f;
    GameObject* owner = nullptr;
};
