#include "world/AsteroidCollection.h"

#include <memory>

#include "core/GameRandom.h"
#include "effects/Background.h"

namespace {

// What a hit asteroid of each size class breaks into.
struct PieceKind {
    int count;
    float halfSize; // also the collision radius
    int textureBase;
};

PieceKind piecesOf(int sizeClass)
{
    switch (sizeClass) {
    case Asteroid::big:
        return {2, 26.0f, 3};
    case Asteroid::medium:
        return {4, 12.0f, 6};
    default:
        return {0, 0.0f, 0};
    }
}

// Levels above 6 still speed the pieces up, but only by one step per five levels.
int effectiveLevel(int level)
{
    if (level <= 6)
        return level;
    return static_cast<int>(static_cast<float>(level) * 0.2f + 6.0f);
}

// Scales the pieces' combined velocity, so later levels fling them faster.
float pieceSpeedFactor(int pieces, int level)
{
    return 0.25f * (1.0f - 1.0f / static_cast<float>(pieces)) + static_cast<float>(effectiveLevel(level)) / 6.0f;
}

// One piece of a hit asteroid: its own random launch (the placement that the
// constructor draws is overwritten) plus a quarter of the hitter's velocity
// plus the parent's, all scaled by the level's speed factor.
std::unique_ptr<Asteroid> makePiece(const Asteroid& parent, const GameObject& hitter, const PieceKind& kind,
                                    float speedFactor)
{
    auto piece = std::make_unique<Asteroid>();
    piece->x = parent.x;
    piece->y = parent.y;
    piece->halfSize = kind.halfSize;
    piece->collision.radius = kind.halfSize;
    piece->sizeClass = parent.sizeClass + 1;
    piece->textureIndex = kind.textureBase + gameRandom::next() % 3;
    piece->velocity += PolarVector(hitter.velocity.direction, hitter.velocity.magnitude * 0.25f);
    piece->velocity += parent.velocity;
    piece->velocity.magnitude *= speedFactor;
    return piece;
}

} // namespace

AsteroidCollection::AsteroidCollection()
{
    halfSize = 0.0f;
    collision.init(this, 0.0f);
}

Asteroid& AsteroidCollection::spawnAsteroid(const GameObject& avoid)
{
    Asteroid& asteroid = asteroids.pushFront(std::make_unique<Asteroid>());
    while (asteroid.collidesWith(avoid.collision))
        asteroid.placeRandomly();
    return asteroid;
}

Asteroid& AsteroidCollection::add(std::unique_ptr<Asteroid> asteroid)
{
    return asteroids.pushFront(std::move(asteroid));
}

void AsteroidCollection::split(Asteroid& asteroid, const GameObject& hitter, int level, std::vector<Asteroid*>* report)
{
    asteroid.hit();
    const PieceKind kind = piecesOf(asteroid.sizeClass);
    if (kind.count == 0)
        return;
    const float speedFactor = pieceSpeedFactor(kind.count, level);
    for (int i = 0; i < kind.count; ++i) {
        Asteroid& piece = asteroids.pushFront(makePiece(asteroid, hitter, kind, speedFactor));
        piece.id = nextId++;
        if (report)
            report->insert(report->begin(), &piece);
    }
}

void AsteroidCollection::clear()
{
    asteroids.clear();
    nextId = 0;
}

void AsteroidCollection::advanceBackground(float dt) { updateBackground(dt); }

void AsteroidCollection::update(float dt)
{
    asteroids.forEach([dt](Asteroid& asteroid) { asteroid.update(dt); });
    asteroids.removeIf([](Asteroid& asteroid) { return asteroid.isFinished(); });
}
