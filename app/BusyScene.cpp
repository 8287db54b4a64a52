/*
 * Sets up one crowded moment of play from a fixed seed and steps it frame by frame. rebuild()
 * makes the game, so it must run before anything else uses game_, which is null until then. After
 * that a frame is either update() or move() followed by collide(), and draw() shows the result.
 * Both ways take their frame from nextFrame(), which moves the clock and counts towards
 * cycleDone().
 */
#include "app/BusyScene.h"

#include <vector>

#include "core/Bindings.h"
#include "core/GameRandom.h"
#include "effects/Background.h"
#include "effects/StarField.h"

namespace {

constexpr unsigned sceneSeed = 20240611;
constexpr int ufoShotsInFlight = 3;

} // namespace

BusyScene::~BusyScene() = default;

void BusyScene::rebuild(bool drawn)
{
    game_.reset();
    gameRandom::seed(sceneSeed);
    game_ = std::make_unique<SinglePlayerGame>(clock_);
    SinglePlayerGame& g = *game_;
    g.session.asteroids.clear();
    g.session.level = level_;
    g.session.newLevel();
    g.session.state = GameState::Playing;
    g.session.ship.cannons = true;
    g.session.ship.invulnerable = true; // rams and UFO shots must not end the cycle early
    breakField();
    g.session.ufo.launch();
    for (int i = 0; i < ufoShotsInFlight; ++i)
        g.session.ufo.fire();
    g.session.special.appear();
    for (platform::Key key : {platform::Key::Space, platform::Key::Up, platform::Key::Left})
        controls_.setDown(key, true);
    for (int i = 0; i < warmUpFrames; ++i) {
        update();
        if (drawn)
            draw();
    }
    g.session.ship.ammo = 1.0f; // ten more volleys in the measured frames
    // The warm-up frames went through nextFrame() and were counted too; starting again from 0
    // makes cycleDone() turn true after the 40 measured frames alone.
    frame_ = 0;
}

// Splits the first half of the big asteroids (6 of level 10's 12) into medium
// pieces and one of each one's pieces into small ones: every split leaves a
// dead asteroid whose 80 fragments fly.
void BusyScene::breakField()
{
    SinglePlayerGame& g = *game_;
    // Listed before the first split, so that no piece is taken for a big one. The pointers need
    // the asteroids to stay where they are while pieces are added.
    std::vector<Asteroid*> bigOnes;
    for (Asteroid& asteroid : g.session.asteroids.asteroids)
        bigOnes.push_back(&asteroid);
    const size_t broken = bigOnes.size() / 2;
    for (size_t i = 0; i < broken; ++i) {
        std::vector<Asteroid*> pieces;
        g.session.asteroids.split(*bigOnes[i], g.session.ship, g.session.level, &pieces);
        g.session.asteroids.split(*pieces.front(), g.session.ship, g.session.level);
    }
}

Frame BusyScene::nextFrame()
{
    clock_ += Frame::nominalMs;
    // clock_ starts at 100000, so a stamp of 0 always lies far behind the frame's time.
    game_->session.ship.fireTakenAt = 0;
    ++frame_;
    return Frame::at(clock_, Frame::nominalMs, controls_);
}

void BusyScene::update() { game_->advanceFrame(nextFrame()); }

void BusyScene::move()
{
    const Frame frame = nextFrame();
    SinglePlayerGame& g = *game_;
    g.clock = frame.now;
    g.handleKeys(frame);
    g.session.message.update(frameSeconds);
    g.session.ship.steer(commandFrom(frame.controls), frame.now);
    g.session.ship.fly(frameSeconds, shipPermissionsIn(g.session.state));
    g.session.asteroids.update(frameSeconds);
    AsteroidCollection::advanceBackground(frameSeconds);
    g.session.special.update(frameSeconds);
    g.session.ufo.update(frameSeconds);
}

void BusyScene::collide()
{
    // Takes no frame of its own: move() has already moved the clock and counted it.
    if (!game_->session.ship.isDead())
        game_->session.updateWorld();
}

void BusyScene::draw() { game_->draw(look_); }
