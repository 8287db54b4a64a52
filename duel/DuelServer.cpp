#include "duel/DuelServer.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/GameRandom.h"
#include "duel/TcpLink.h"

using PeerId = DuelLink::PeerId;

namespace {

constexpr int roundAsteroids = 3;

std::unique_ptr<DuelLink> listeningLink(uint16_t port)
{
    auto link = std::make_unique<TcpLink>();
    link->listen(port);
    return link;
}

} // namespace

DuelServer::DuelServer(uint16_t port, uint32_t startTime) : DuelPeer(listeningLink(port), startTime) {}

DuelServer::DuelServer(std::unique_ptr<DuelLink> link, uint32_t startTime) : DuelPeer(std::move(link), startTime) {}

DuelServer::~DuelServer()
{
    if (game.connected)
        game.sendToPeer(duel::encode(duel::Quit{}));
}

bool DuelServer::fromPeer(PeerId from) const { return game.connected && from == game.peer; }

// The host acts only on these four; the rest are the host's own to send.
void DuelServer::onPacket(const std::vector<uint8_t>& packet, PeerId computer)
{
    duel::dispatch(packet, duel::Handlers{
                               [&](const duel::ShipState& state) {
                                   if (fromPeer(computer))
                                       receiveShipState(state);
                               },
                               [&](const duel::JoinRequest& request) { acceptJoin(request, computer); },
                               [&](const duel::Quit&) {
                                   if (fromPeer(computer))
                                       peerQuit();
                               },
                               [&](const duel::BulletFired& bullet) {
                                   if (fromPeer(computer))
                                       receiveBullet(bullet);
                               },
                               [](const auto&) {},
                           });
}

void DuelServer::onDisconnect(PeerId computer)
{
    if (fromPeer(computer))
        peerQuit();
}

// Every request is accepted, also during a match: the newest sender becomes
// the opponent and a fresh match starts. The player it replaces is told, so
// that it does not fly on alone in a match nobody referees any more.
//
// A caller may take the place of another at most once a second, so that a
// flood of requests cannot throw the player out at every one of them.
void DuelServer::acceptJoin(const duel::JoinRequest& request, PeerId computer)
{
    const bool takeover = game.connected && computer != game.peer;
    if (takeover && !takeoverAllowed(computer))
        return;
    if (takeover)
        game.sendToPeer(duel::encode(duel::Replaced{}));
    link->setPlayer(computer);
    DuelGame::copyName(game.opponentName, request.name);
    link->send(computer, duel::encode(duel::JoinAccept{game.ownName}));
    game.peer = computer;
    game.connected = true;
    game.asteroids.clear();
    game.ship.clearBullets();
    game.opponent.clearBullets();
    startRound();
}

bool DuelServer::takeoverAllowed(PeerId computer)
{
    const uint32_t now = game.clock;
    recentTakeovers.erase(std::remove_if(recentTakeovers.begin(), recentTakeovers.end(),
                                         [this, now](const auto& taken) {
                                             return now - taken.second >= takeoverIntervalMs ||
                                                    !link->isConnected(taken.first);
                                         }),
                          recentTakeovers.end());
    for (const auto& taken : recentTakeovers)
        if (taken.first == computer)
            return false;
    recentTakeovers.emplace_back(computer, now);
    return true;
}

// The field and the ships stay as they were until the next player joins.
void DuelServer::peerQuit() { game.showPeerGone("Client Quit - Waiting For Player"); }

void DuelServer::tick(float dt)
{
    // Callers that never greet are let go on the frame's clock, so they cost
    // a socket for a few seconds at most and never hold up the match.
    link->dropUngreeted(game.clock);
    DuelPeer::tick(dt);
    const bool playing = game.state == GameState::Playing;
    if (game.hostRespawnTime > 0.0f && playing) {
        game.hostRespawnTime -= dt;
        if (game.hostRespawnTime < 0.0f)
            respawnShip(true);
    }
    if (game.joinerRespawnTime > 0.0f && playing) {
        game.joinerRespawnTime -= dt;
        if (game.joinerRespawnTime < 0.0f)
            respawnShip(false);
    }
    if (!game.connected)
        return;
    pendingHits.clear();
    newPieces.clear();
    ramAsteroids();
    shootAsteroids();
    shootOpponent();
    takeOpponentFire();
    opponentShootsAsteroids();
    ramShips();
    // The joining side learns of each destroyed asteroid before its pieces.
    sendPendingHits();
    sendNewPieces();
    if (game.state == GameState::Playing)
        checkDeaths();
}

// Only a live ship rams: a wreck of the host's ship lying under an asteroid
// must not take the blow that belongs to the joining ship beside it.
void DuelServer::ramAsteroids()
{
    Ship& ship = game.ship;
    NetShip& opponent = game.opponent;
    for (Asteroid& asteroid : game.asteroids.asteroids) {
        if (asteroid.isDead())
            continue;
        const bool hostRams = ship.alive && asteroid.collidesWith(ship.collision);
        const bool joinerRams = opponent.alive && asteroid.collidesWith(opponent.collision);
        if (!hostRams && !joinerRams)
            continue;
        const int force = Asteroid::ramForce(asteroid.sizeClass);
        if (hostRams) {
            asteroid.hit();
            ship.hit();
            ship.knockBack(asteroid, force);
            game.asteroids.split(asteroid, ship, game.level, &newPieces);
            queueAsteroidHit(asteroid, false);
        } else {
            opponent.hit();
            opponent.knockBack(asteroid, force);
            game.asteroids.split(asteroid, opponent, game.level, &newPieces);
            queueAsteroidHit(asteroid, true);
        }
    }
}

// A bullet that has hit stays live for the rest of the pass, so one bullet
// can break several asteroids in a frame.
void DuelServer::shootAsteroids()
{
    for (Asteroid& asteroid : game.asteroids.asteroids) {
        for (Bullet& bullet : game.ship.bullets) {
            if (asteroid.isDead() || bullet.isDead())
                break;
            if (!asteroid.collidesWith(bullet.collision))
                continue;
            bullet.hit();
            asteroid.hit();
            game.asteroids.split(asteroid, bullet, game.level, &newPieces);
            queueAsteroidHit(asteroid, false);
        }
    }
}

void DuelServer::shootOpponent()
{
    NetShip& opponent = game.opponent;
    for (Bullet& bullet : game.ship.bullets) {
        if (bullet.isDead())
            break;
        if (!bullet.collidesWith(opponent.collision) || !opponent.alive)
            continue;
        bullet.hit();
        duel::ShipHit report{bullet.id, bullet.x, bullet.y, bullet.velocity.direction, bullet.velocity.magnitude,
                             true,      false};
        game.sendToPeer(duel::encode(report));
        opponent.hit();
        opponent.knockBack(bullet, bulletPush);
    }
}

// The joining side knows where its own bullet was, so only its id travels.
void DuelServer::takeOpponentFire()
{
    Ship& ship = game.ship;
    for (Bullet& bullet : game.opponent.bullets) {
        if (bullet.isDead())
            break;
        if (!bullet.collidesWith(ship.collision) || !ship.alive)
            continue;
        bullet.hit();
        duel::ShipHit report;
        report.id = bullet.id;
        game.sendToPeer(duel::encode(report));
        ship.hit();
        ship.fragments.emit(sparksPerBulletHit);
        ship.knockBack(bullet, bulletPush);
    }
}

void DuelServer::opponentShootsAsteroids()
{
    for (Asteroid& asteroid : game.asteroids.asteroids) {
        for (Bullet& bullet : game.opponent.bullets) {
            if (asteroid.isDead() || bullet.isDead())
                break;
            if (!asteroid.collidesWith(bullet.collision))
                continue;
            game.sendToPeer(duel::encode(duel::Unfire{bullet.id}));
            game.logRepeatable("Unfire sent", "Unfire sent\n");
            bullet.hit();
            asteroid.hit();
            game.asteroids.split(asteroid, bullet, game.level, &newPieces);
            queueAsteroidHit(asteroid, false);
        }
    }
}

void DuelServer::ramShips()
{
    Ship& ship = game.ship;
    NetShip& opponent = game.opponent;
    if (!ship.collidesWith(opponent.collision))
        return;
    duel::ShipHit report{0, ship.x, ship.y, ship.velocity.direction, ship.velocity.magnitude, false, true};
    game.sendToPeer(duel::encode(report));
    ship.knockBack(opponent, touchPush);
    opponent.knockBack(ship, touchPush);
}

void DuelServer::queueAsteroidHit(const Asteroid& asteroid, bool byReceiver)
{
    pendingHits.push_back(duel::AsteroidHit{asteroid.id, byReceiver});
}

// The most recent hit goes first.
void DuelServer::sendPendingHits()
{
    for (auto hit = pendingHits.rbegin(); hit != pendingHits.rend(); ++hit)
        game.sendToPeer(duel::encode(*hit));
}

void DuelServer::sendNewPieces()
{
    for (const Asteroid* piece : newPieces)
        sendAsteroidSpawn(*piece);
}

void DuelServer::sendAsteroidSpawn(const Asteroid& asteroid)
{
    duel::AsteroidSpawn spawn;
    spawn.id = asteroid.id;
    spawn.texture = asteroid.textureIndex;
    spawn.halfSize = asteroid.halfSize;
    spawn.x = asteroid.x;
    spawn.y = asteroid.y;
    spawn.direction = asteroid.velocity.direction;
    spawn.speed = asteroid.velocity.magnitude;
    spawn.angle = asteroid.angle;
    game.sendToPeer(duel::encode(spawn));
}

// A ship below zero shields explodes in the frame of the check; each death
// is a frag for the other player.
void DuelServer::checkDeaths()
{
    Ship& ship = game.ship;
    NetShip& opponent = game.opponent;
    if (ship.alive && ship.shields < 0.0f) {
        game.say("Server ship died\n");
        ++game.opponentFrags;
        game.hostRespawnTime = respawnDelay;
        game.message.setText("Respawing...");
        game.message.timeLeft = respawnDelay;
        ship.explode();
        game.sendToPeer(duel::encode(duel::ShipDied{false}));
        sendScores();
    }
    if (opponent.alive && opponent.shields < 0.0f) {
        game.say("Client ship died\n");
        ++game.ownFrags;
        game.joinerRespawnTime = respawnDelay;
        opponent.explode();
        game.sendToPeer(duel::encode(duel::ShipDied{true}));
        sendScores();
    }
    checkMatchOver();
}

// When both reach the limit in one frame the host's player wins.
void DuelServer::checkMatchOver()
{
    if (game.ownFrags < game.fragLimit && game.opponentFrags < game.fragLimit)
        return;
    const bool hostWon = game.ownFrags >= game.fragLimit;
    game.sendToPeer(duel::encode(duel::MatchOver{!hostWon}));
    game.state = GameState::GameOver;
    game.message.setText(std::string(hostWon ? game.ownName : game.opponentName) +
                         " wins!\nPress R to restart\nPress Enter to quit");
    game.message.persistent = true;
    game.ship.explode();
    game.opponent.explode();
    game.hostRespawnTime = game.joinerRespawnTime = 0.0f;
}

void DuelServer::sendScores() { game.sendToPeer(duel::encode(duel::Scores{game.ownFrags, game.opponentFrags})); }

void DuelServer::startRound()
{
    game.ship.respawn();
    game.opponent.respawn();
    placeShipsAtStart();
    Asteroid* made[roundAsteroids];
    for (Asteroid*& asteroid : made) {
        auto rock = std::make_unique<Asteroid>();
        rock->id = game.asteroids.nextId++;
        do
            rock->placeRandomly();
        while (rock->collidesWith(game.ship.collision) || rock->collidesWith(game.opponent.collision));
        asteroid = &game.asteroids.add(std::move(rock));
    }
    for (const Asteroid* asteroid : made) {
        sendAsteroidSpawn(*asteroid);
        game.logRepeatable("Asteroid", "Asteroid: " + std::to_string(asteroid->id) + "\n");
    }
    game.roundBeginning();
}

void DuelServer::placeShipsAtStart()
{
    game.opponent.x = 300.0f;
    game.opponent.y = 0.0f;
    game.opponent.angle = 180.0f;
    game.ship.x = -300.0f;
    game.ship.y = 0.0f;
    game.ship.angle = 0.0f;
}

void DuelServer::roundGo()
{
    game.sendToPeer(duel::encode(duel::RoundGo{game.opponent.x, game.opponent.y}));
    game.go();
}

// Without an opponent there is no match to restart and no one to tell; a
// lone round would only hide the waiting message.
void DuelServer::restart()
{
    if (!game.connected)
        return;
    game.sendToPeer(duel::encode(duel::Restart{}));
    game.asteroids.clear();
    placeShipsAtStart();
    game.ship.clearBullets();
    game.opponent.clearBullets();
    startRound();
}

// Positions are drawn again until the ship is clear of every live asteroid
// and of the other ship, alive or not.
void DuelServer::respawnShip(bool hostShip)
{
    Ship& ship = hostShip ? static_cast<Ship&>(game.ship) : game.opponent;
    Ship& other = hostShip ? static_cast<Ship&>(game.opponent) : game.ship;
    ship.alive = true;
    ship.respawn();
    do {
        ship.x = static_cast<float>(gameRandom::next() % 994 - 497);
        ship.y = static_cast<float>(gameRandom::next() % 738 - 369);
    } while (overlapsAnything(ship, other));
    game.sendToPeer(duel::encode(duel::ShipRespawn{!hostShip, ship.x, ship.y}));
}

bool DuelServer::overlapsAnything(Ship& ship, Ship& other)
{
    for (Asteroid& asteroid : game.asteroids.asteroids)
        if (asteroid.collidesWith(ship.collision))
            return true;
    return ship.collidesWith(other.collision);
}
