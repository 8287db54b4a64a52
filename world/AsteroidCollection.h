#pragma once

#include <memory>
#include <vector>

#include "world/Asteroid.h"
#include "world/GameObject.h"
#include "world/ObjectList.h"

// The asteroid field of one game: owns every asteroid, updates them, spawns new ones away from the ship, splits the
// ones that are hit and destroys them once their fragments have played out.
// It is a world object only so that sessions can drive it like the others; its
// own position, sprite and collision circle are unused and it never finishes.
class AsteroidCollection : public GameObject {
public:
    AsteroidCollection();

    // Adds a random big asteroid (id -1), re-placed until it does not overlap
    // the avoided object's circle.
    Asteroid& spawnAsteroid(const GameObject& avoid);

    // Takes an asteroid that the duel has built and filled in itself.
    Asteroid& add(std::unique_ptr<Asteroid> asteroid);

    // Kills the asteroid and adds its pieces at its centre: two medium ones for
    // a big asteroid, four small ones for a medium one, none for a small one.
    // Pieces get ids from nextId, fly off with part of the hitter's velocity
    // and the asteroid's own, and faster at higher levels. When `report` is
    // given the new pieces are also inserted at its front, newest first like
    // the collection itself; the collection keeps ownership.
    void split(Asteroid& asteroid, const GameObject& hitter, int level, std::vector<Asteroid*>* report = nullptr);

    // Destroys every asteroid and restarts the ids, between games.
    void clear();

    // One star-field advance per frame; the game loops call it once per frame.
    static void advanceBackground(float dt);

    void update(float dt) override; // every asteroid, then destroys the finished ones
    void hit() override {}
    bool isDead() override { return false; }
    bool isFinished() override { return false; }
    const char* typeName() const override { return "Asteroids Collection Class"; }

    int nextId = 0; // the next asteroid id to give out (split and the duel host)
    ObjectList<Asteroid> asteroids;
};
