#include "game/Session.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/Arena.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "core/StateDigest.h"
#include "core/Text.h"
#include "game/HighScoreTable.h"

namespace {

constexpr float powerUpMessageSeconds = 1.5f;

// How hard a rammed asteroid throws the ship, by size class.
int ramForce(int sizeClass)
{
    switch (sizeClass) {
    case Asteroid::big:
        return 300;
    case Asteroid::medium:
        return 200;
    default:
        return 100;
    }
}

int asteroidPoints(int sizeClass)
{
    switch (sizeClass) {
    case Asteroid::big:
        return 100;
    case Asteroid::medium:
        return 200;
    default:
        return 400;
    }
}

// Hits over shots as a float quotient, without dividing by zero: no shots and
// no hits is not a number (never accurate), hits without shots (a bullet that
// outlived a restart) is infinite.
bool isAccurate(int hits, int shots)
{
    if (shots == 0)
        return hits > 0;
    return static_cast<float>(hits) / static_cast<float>(shots) > Session::accuracyThreshold;
}

} // namespace

Session::Session(uint32_t startTime) : ship(startTime)
{
    message.x = screenWidth / 2;
    message.y = screenHeight / 2;
    ufo.target = &ship;
    special.target = &ship;
    ship.respawn();
    newLevel();
}

void Session::update(const Frame& frame, const ShipCommand& command)
{
    ship.steer(command, frame.now);
    updateState(frame.dt);
}

void Session::newLevel()
{
    message.setText(formatNumber("Level: ", level));
    message.timeLeft = introTime;
    score += 1000 * level - 1000;
    ship.shields = std::min(ship.shields + 0.2f, 1.0f);
    for (int i = 0; i < level + 2; ++i)
        asteroids.spawnAsteroid(ship);
    ship.hits = ship.shots = 0;
    ship.protectTime = 0.0f;
    special.reset();
    ufoTimer = static_cast<float>(gameRandom::next() % 10 + 5);
}

void Session::restart()
{
    level = 1;
    score = 0;
    accuracyRounds = 0;
    introTime = 3.0f;
    completeTime = 5.0f;
    respawnTime = 4.0f;
    ufoTimer = 10.0f;
    asteroids.clear();
    ship.lives = 3;
    ship.respawn();
    special.reset();
    newLevel();
    state = GameState::LevelIntro;
}

void Session::updateState(float dt)
{
    if (state != GameState::Playing)
        special.turnSparks(dt);
    switch (state) {
    case GameState::LevelIntro:
        updateIntro(dt);
        break;
    case GameState::Playing:
        updatePlaying(dt);
        break;
    case GameState::LevelComplete:
        updateLevelComplete(dt);
        break;
    case GameState::Respawning:
        updateRespawning(dt);
        break;
    case GameState::GameOver:
    case GameState::EnterName:
        updateShipRemains(dt);
        asteroids.update(dt);
        ufo.update(dt);
        break;
    case GameState::Waiting:
        break;
    }
}

// The asteroids stand still while the level is announced.
void Session::updateIntro(float dt)
{
    ship.fly(dt, shipPermissionsIn(state));
    AsteroidCollection::advanceBackground(dt);
    introTime -= dt;
    if (introTime < 0.0f) {
        state = GameState::Playing;
        introTime = 3.0f;
    }
    if (!ship.isDead())
        updateWorld();
}

void Session::updatePlaying(float dt)
{
    ship.fly(dt, shipPermissionsIn(state));
    asteroids.update(dt);
    AsteroidCollection::advanceBackground(dt);
    special.update(dt);
    ufo.update(dt);
    runUfoTimer(dt);
    if (!ship.isDead())
        updateWorld();
}

// The timer runs only while no UFO is flying.
void Session::runUfoTimer(float dt)
{
    if (ufoTimer < 0.0f) {
        ufo.launch();
        ufoTimer = static_cast<float>(gameRandom::next() % 10 + 10);
    } else if (ufo.isDead()) {
        ufoTimer -= dt;
    }
}

// Every count-down restarts at 3 s, so only the first pause of a game lasts
// its longer initial time.
void Session::updateLevelComplete(float dt)
{
    ship.fly(dt, shipPermissionsIn(state));
    ufo.update(dt);
    completeTime -= dt;
    if (completeTime < 0.0f) {
        state = GameState::LevelIntro;
        completeTime = 3.0f;
        newLevel();
    }
}

void Session::updateRespawning(float dt)
{
    updateShipRemains(dt);
    asteroids.update(dt);
    ufo.update(dt);
    respawnTime -= dt;
    if (respawnTime < 0.0f) {
        state = GameState::Playing;
        ship.respawn();
        respawnTime = 3.0f;
    }
}

void Session::updateShipRemains(float dt)
{
    ship.exhaust.update(dt);
    ship.fragments.update(dt);
}

void Session::updateWorld()
{
    ramAsteroids();
    shootAsteroids();
    shootUfo();
    takeUfoFire();
    ramUfo();
    if (const std::optional<PowerUpKind> kind = special.checkPickup())
        applyPowerUp(*kind);
    if (ship.shields < 0.0f)
        destroyShip();
    // A ship destroyed in the frame that empties the field takes precedence:
    // the death leads to Respawning or ends the game, and a level start needs
    // a ship in play. The empty field completes the level in the first frame
    // of play after the respawn.
    if (asteroids.asteroids.count() == 0 && !ship.isDead())
        completeLevel();
}

// Pieces of a split go to the front of the list, so this pass never visits them.
void Session::ramAsteroids()
{
    for (Asteroid& asteroid : asteroids.asteroids) {
        if (asteroid.isDead() || !asteroid.collidesWith(ship.collision))
            continue;
        const int force = ramForce(asteroid.sizeClass);
        if (state == GameState::LevelIntro) {
            ship.knockBack(asteroid, force / 4);
            continue;
        }
        asteroid.hit();
        ship.hit();
        asteroids.split(asteroid, ship, level);
        ship.knockBack(asteroid, force);
    }
}

// An asteroid takes at most one bullet per frame.
void Session::shootAsteroids()
{
    for (Asteroid& asteroid : asteroids.asteroids) {
        for (Bullet& bullet : ship.bullets) {
            if (asteroid.isDead())
                break;
            if (bullet.isDead() || !asteroid.collidesWith(bullet.collision))
                continue;
            bullet.hit();
            asteroid.hit();
            asteroids.split(asteroid, bullet, level);
            ship.addHit();
            scoreAsteroidHit(asteroid.sizeClass);
        }
    }
}

// The hit that uses up the multiplier is still doubled, so it covers six hits.
void Session::scoreAsteroidHit(int sizeClass)
{
    int factor = 1;
    if (multiplierActive) {
        factor = 2;
        if (++multiplierHits > 5) {
            multiplierActive = false;
            multiplierHits = 0;
        }
    }
    score += asteroidPoints(sizeClass) * factor;
}

// The bullet flies on, and a UFO hit does not use up the multiplier.
void Session::shootUfo()
{
    for (Bullet& bullet : ship.bullets) {
        if (ufo.isDead())
            break;
        if (bullet.isDead() || !ufo.collidesWith(bullet.collision))
            continue;
        ufo.hit();
        ship.addHit();
        score += multiplierActive ? 800 : 400;
    }
}

void Session::takeUfoFire()
{
    for (Bullet& bullet : ufo.bullets) {
        if (!bullet.collidesWith(ship.collision))
            continue;
        bullet.hit();
        ship.hit();
        ship.knockBack(bullet, 200);
    }
}

void Session::ramUfo()
{
    if (ufo.isDead() || !ufo.collidesWith(ship.collision))
        return;
    ufo.hit();
    ship.hit();
    ship.knockBack(ufo, 250);
}

namespace {

// Each power-up kind's message and effect, one row per kind in the order of
// PowerUpKind (the order of the draw).
struct PowerUpRule {
    PowerUpKind kind;
    const char* message; // nullptr: the current message stays
    void (*apply)(Session&);
};

constexpr PowerUpRule powerUpRules[] = {
    {PowerUpKind::Shields, "Shields Boosted",
     [](Session& s) {
         if (s.ship.shields < 0.8f)
             s.ship.shields += 0.2f;
     }},
    {PowerUpKind::Cannons, "Cannons Added",
     [](Session& s) {
         s.ship.cannons = true;
         s.ship.cannonsTime = 0.0f;
     }},
    {PowerUpKind::ExtraLife, "Extra Life", [](Session& s) { ++s.ship.lives; }},
    {PowerUpKind::Empty, "Empty!", [](Session&) {}},
    // The bomb: a shove and a burst, no damage and no message.
    {PowerUpKind::Bomb, nullptr,
     [](Session& s) {
         s.ship.knockBack(s.special, 350);
         s.special.fragments.emit(80);
     }},
    {PowerUpKind::Invulnerability, "Invulnerability",
     [](Session& s) {
         s.ship.invulnerable = true;
         s.ship.invulnerableTime = 0.0f;
     }},
    {PowerUpKind::Multiplier, "Point 2x Multiplier", [](Session& s) { s.multiplierActive = true; }},
};

// A kind without its row, or rows out of order, would give a pick-up
// another kind's effect.
constexpr bool rulesFollowTheKinds()
{
    for (size_t i = 0; i < std::size(powerUpRules); ++i)
        if (static_cast<size_t>(powerUpRules[i].kind) != i)
            return false;
    return std::size(powerUpRules) == static_cast<size_t>(Special::kindCount);
}
static_assert(rulesFollowTheKinds(), "powerUpRules needs one row per PowerUpKind, in its order");

} // namespace

void Session::applyPowerUp(PowerUpKind kind)
{
    const size_t row = static_cast<size_t>(kind);
    if (row >= std::size(powerUpRules))
        return;
    const PowerUpRule& rule = powerUpRules[row];
    rule.apply(*this);
    if (rule.message)
        showMessage(rule.message, powerUpMessageSeconds);
}

void Session::destroyShip()
{
    ship.explode();
    ship.clearBullets();
    if (ship.lives >= 1) {
        showMessage("Respawning...", respawnTime);
        state = GameState::Respawning;
    } else {
        showPersistent("Game Over\n\nPress R to restart\nPress Enter to return to menu");
        state = GameState::GameOver;
        if (isHighScore(score))
            beginNameEntry();
    }
    ufo.stop();
    special.reset();
}

void Session::completeLevel()
{
    sounds::play(platform::Sound::LevelComplete);
    ++level;
    ship.clearBullets();
    ufo.stop();
    special.reset();
    state = GameState::LevelComplete;
    showMessage("Level Complete", completeTime);
    if (isAccurate(ship.hits, ship.shots)) {
        ++accuracyRounds;
        showMessage("Level Complete\nAccuracy Round!", completeTime);
    }
}

void Session::showMessage(const char* text, float seconds)
{
    message.setText(text);
    message.timeLeft = seconds;
}

void Session::showPersistent(const char* text)
{
    message.setText(text);
    message.persistent = true;
}

// The name itself is typed into the game that owns the session.
void Session::beginNameEntry()
{
    showPersistent(namePrompt);
    state = GameState::EnterName;
}

uint64_t Session::stateHash()
{
    StateDigest digest;
    digest.add(static_cast<int32_t>(state))
        .add(level)
        .add(score)
        .add(accuracyRounds)
        .add(ship.lives)
        .add(ship.shields)
        .add(ship.ammo);
    digest.addBody(ship).add(ship.alive).add(ship.bullets.count());
    for (const Asteroid& asteroid : asteroids.asteroids)
        digest.addBody(asteroid).add(asteroid.id).add(asteroid.sizeClass);
    digest.addBody(ufo).add(ufo.alive).addBody(special).add(special.visible);
    return digest.value();
}
