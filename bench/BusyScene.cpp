/*
 * Builds a repeatable, crowded moment of a single-player game and steps it frame by frame.
 * rebuild() must come first, since the other methods use the game it creates. After that a frame
 * runs either whole through update(), or in parts through move() and collide(); census() counts
 * what is in play at that point.
 */
#include "BusyScene.h"

#include <cstdlib>
#include <vector>

#include "core/Globals.h"
#include "effects/Background.h"
#include "effects/StarField.h"

namespace {

constexpr unsigned sceneSeed = 20240611;
constexpr int sceneLevel = 10;
constexpr int bigAsteroidsBroken = 6;
constexpr int ufoShotsInFlight = 3;

int liveParticles(const ParticleSystem& effect)
{
    int live = 0;
    for (const Particle& particle : effect.particles)
        live += particle.life > 0.0f ? 1 : 0;
    return live;
}

template <class List>
int bulletParticles(List& bullets)
{
    int live = 0;
    for (Bullet& bullet : bullets)
        live += liveParticles(bullet.trail);
    return live;
}

} // namespace

BusyScene::~BusyScene() = default;

void BusyScene::rebuild(bool drawn)
{
    // The old game is destroyed before the random numbers are seeded and the new one is built, so
    // nothing it does on the way out can disturb the sequence. The same seed then gives each
    // rebuild the same starting sequence.
    game_.reset();
    std::srand(sceneSeed);
    game_ = std::make_unique<SinglePlayerGame>(clock_);
    SinglePlayerGame& g = *game_;
    g.asteroids.clear();
    g.level = sceneLevel;
    g.newLevel();
    g.state = SinglePlayerGame::Playing;
    backgroundImagesVisible = true;
    g.ship.cannons = true;
    g.ship.invulnerable = true; // rams and UFO shots must not end the cycle early
    breakField();
    g.ufo.launch();
    for (int i = 0; i < ufoShotsInFlight; ++i)
        g.ufo.fire();
    g.special.appear();
    for (platform::Key key : {platform::Key::Space, platform::Key::Up, platform::Key::Left})
        controls_.setDown(key, true);
    // The warm-up runs with the keys already held, so shots and exhaust are in flight when
    // measuring begins. Ammunition and the frame count are set after it, so that the warm-up does
    // not use them up.
    for (int i = 0; i < warmUpFrames; ++i) {
        update();
        if (drawn)
            draw();
    }
    g.ship.ammo = 1.0f; // ten more volleys in the measured frames
    frame_ = 0;
}

// Splits the first big asteroids into medium pieces and half of those into
// small ones: every split leaves a dead asteroid whose 80 fragments fly.
void BusyScene::breakField()
{
    SinglePlayerGame& g = *game_;
    // Gathered before the first split, so the loop breaks only asteroids that were there at the
    // start. The pointers are used across splits, so the collection has to keep its elements in
    // place, and the level must supply at least bigAsteroidsBroken of them.
    std::vector<Asteroid*> bigOnes;
    for (Asteroid& asteroid : g.asteroids.asteroids)
        bigOnes.push_back(&asteroid);
    for (int i = 0; i < bigAsteroidsBroken; ++i) {
        std::vector<Asteroid*> pieces;
        g.asteroids.split(*bigOnes[static_cast<size_t>(i)], g.ship, g.level, &pieces);
        g.asteroids.split(*pieces.front(), g.ship, g.level);
    }
}

Frame BusyScene::nextFrame()
{
    clock_ += Frame::nominalMs;
    // Winding the last press back to 0 lets the held fire key act in every frame once the clock is
    // past its interval.
    game_->ship.fireKey.lastPress = 0;
    ++frame_;
    return Frame::at(clock_, Frame::nominalMs, controls_);
}

void BusyScene::update() { game_->advanceFrame(nextFrame()); }

// Steps the keys, the message and the moving objects by hand and leaves out updateWorld(), which
// collide() calls, so the two costs can be timed apart. It moves the clock on by one frame just as
// update() does, so calling both would advance two frames.
void BusyScene::move()
{
    const Frame frame = nextFrame();
    SinglePlayerGame& g = *game_;
    g.clock = frame.now;
    g.handleKeys(frame);
    g.message.update(frameSeconds);
    g.ship.steer(frame);
    g.ship.update(frameSeconds);
    g.asteroids.update(frameSeconds);
    AsteroidCollection::advanceBackground(frameSeconds);
    g.special.update(frameSeconds);
    g.ufo.update(frameSeconds);
}

void BusyScene::collide()
{
    if (!game_->ship.isDead())
        game_->updateWorld();
}

void BusyScene::draw() { game_->draw(); }

BusyScene::Census BusyScene::census() const
{
    SinglePlayerGame& g = *game_;
    Census c;
    c.particles = liveParticles(backgroundLayer(0)) + liveParticles(backgroundLayer(1)) +
                  liveParticles(g.ship.exhaust) + liveParticles(g.ship.fragments) +
                  liveParticles(g.ufo.fragments) + liveParticles(g.special.fragments) +
                  bulletParticles(g.ship.bullets) + bulletParticles(g.ufo.bullets);
    int aliveAsteroids = 0;
    for (Asteroid& asteroid : g.asteroids.asteroids) {
        c.particles += liveParticles(asteroid.fragments);
        aliveAsteroids += asteroid.isDead() ? 0 : 1;
    }
    int liveBullets = 0;
    for (Bullet& bullet : g.ship.bullets)
        liveBullets += bullet.isDead() ? 0 : 1;
    c.objects = g.asteroids.asteroids.count() + g.ship.bullets.count() + g.ufo.bullets.count() + 3;
    // Ram and shoot per live asteroid, the UFO against every live bullet, its
    // own shots against the ship, the ram of the UFO and the pick-up.
    c.collisionTests = aliveAsteroids * (1 + liveBullets) + liveBullets + g.ufo.bullets.count() + 2;
    return c;
}
