#include "duel/DuelClient.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "duel/TcpLink.h"
#include "platform/Error.h"

using PeerId = DuelLink::PeerId;

namespace {

// Half sizes a received asteroid may have; a real host sends 12, 26 or 50.
constexpr float smallestHalfSize = 1.0f;
constexpr float largestHalfSize = 64.0f;

} // namespace

DuelClient::DuelClient(uint32_t startTime) : DuelClient(std::make_unique<TcpLink>(), startTime) {}

DuelClient::DuelClient(std::unique_ptr<DuelLink> link, uint32_t startTime) : DuelPeer(std::move(link), startTime)
{
    placeShipsAtStart();
}

DuelClient::~DuelClient()
{
    if (game.connected)
        game.sendToPeer(duel::encode(duel::Quit{}));
}

// The name is sent even when the caller gives none, as an empty one.
bool DuelClient::join(const std::string& address, const std::string& name, uint16_t port)
{
    const std::optional<PeerId> host = connect(dynamic_cast<TcpLink&>(*link), address, port);
    if (!host)
        return false;
    greet(*host, name);
    return true;
}

std::optional<PeerId> DuelClient::connect(TcpLink& link, const std::string& address, uint16_t port)
{
    try {
        return link.connect(address, port, joinDeadline);
    } catch (const platform::Error& error) {
        DuelGame::log(std::string(error.what()) + "\n");
        return std::nullopt;
    }
}

void DuelClient::greet(PeerId host, const std::string& name)
{
    game.peer = host;
    DuelGame::copyName(game.ownName, name);
    game.sendToPeer(duel::encode(duel::JoinRequest{game.ownName}));
}

// Only the host is listened to. Every kind is named here, the join request
// too (the one kind it drops), so that a new kind does not build until the
// joining side says what it does with it.
void DuelClient::onPacket(const std::vector<uint8_t>& packet, PeerId from)
{
    if (from != game.peer)
        return;
    duel::dispatch(packet, duel::Handlers{
                               [&](const duel::ShipState& state) { receiveShipState(state); },
                               [&](const duel::JoinAccept& accept) { acceptJoin(accept); },
                               [&](const duel::RoundGo& go) { roundGo(go); },
                               [&](const duel::AsteroidSpawn& spawn) { spawnAsteroid(spawn); },
                               [&](const duel::AsteroidHit& hit) { asteroidHit(hit); },
                               [&](const duel::Quit&) { hostQuit(); },
                               [&](const duel::BulletFired& bullet) { receiveBullet(bullet); },
                               [&](const duel::Unfire& unfire) { game.ship.removeBullet(unfire.id); },
                               [&](const duel::ShipHit& hit) { shipHit(hit); },
                               [&](const duel::Restart&) { restart(); },
                               [&](const duel::ShipDied& died) { shipDied(died); },
                               [&](const duel::ShipRespawn& respawn) { shipRespawn(respawn); },
                               [&](const duel::Scores& frags) { scores(frags); },
                               [&](const duel::MatchOver& over) { matchOver(over); },
                               [&](const duel::Replaced&) { replaced(); },
                               [](const duel::JoinRequest&) {},
                           });
}

// Also while the handshake is still open: a host that vanishes before it
// answers leaves nothing to wait for.
void DuelClient::onDisconnect(PeerId from)
{
    if (from == game.peer)
        hostQuit();
}

// A repeated accept starts the round again with frags at 0:0.
void DuelClient::acceptJoin(const duel::JoinAccept& accept)
{
    DuelGame::copyName(game.opponentName, accept.name);
    game.connected = true;
    game.roundBeginning();
}

void DuelClient::roundGo(const duel::RoundGo& go)
{
    if (!DuelGame::plausible({go.x, go.y}))
        return;
    game.ship.x = go.x;
    game.ship.y = go.y;
    game.go();
}

// Size class and spin do not travel, so every received asteroid is "big" and
// turns its own way. Out-of-range textures and sizes are clamped rather than
// dropped, so the field stays in step with the host's.
void DuelClient::spawnAsteroid(const duel::AsteroidSpawn& spawn)
{
    if (game.asteroids.asteroids.count() >= DuelGame::maxReceivedAsteroids ||
        !DuelGame::plausible({spawn.x, spawn.y, spawn.direction, spawn.speed, spawn.angle}))
        return;
    auto asteroid = std::make_unique<Asteroid>();
    asteroid->id = spawn.id;
    asteroid->textureIndex = std::clamp(spawn.texture, 0, Asteroid::textureCount - 1);
    asteroid->halfSize = std::clamp(spawn.halfSize, smallestHalfSize, largestHalfSize);
    asteroid->x = spawn.x;
    asteroid->y = spawn.y;
    asteroid->velocity = PolarVector(spawn.direction, spawn.speed);
    asteroid->angle = spawn.angle;
    asteroid->collision.init(asteroid.get(), asteroid->halfSize);
    game.asteroids.add(std::move(asteroid));
    game.logRepeatable("Asteroid", "Asteroid: " + std::to_string(spawn.id) + "\n");
}

// The pieces of a destroyed asteroid arrive as spawns of their own.
void DuelClient::asteroidHit(const duel::AsteroidHit& hit)
{
    for (Asteroid& asteroid : game.asteroids.asteroids) {
        if (asteroid.id != hit.id)
            continue;
        if (hit.byReceiver) {
            game.ship.hit();
            game.ship.knockBack(asteroid, Asteroid::ramForce(asteroid.sizeClass));
        }
        asteroid.hit();
        return;
    }
}

void DuelClient::hostQuit() { game.showPeerGone("Server Quit\nPress Enter to quit"); }

// The host plays on with someone else and will not hear from this side
// again, so the screen closes and the setup menu says why.
void DuelClient::replaced()
{
    game.showPeerGone(replacedText);
    game.running = false;
    if (farewell)
        *farewell = replacedText;
}

void DuelClient::shipHit(const duel::ShipHit& hit)
{
    if (!DuelGame::plausible({hit.x, hit.y}))
        return;
    Ship& ship = game.ship;
    NetShip& opponent = game.opponent;
    Body hostSide;
    hostSide.x = hit.x;
    hostSide.y = hit.y;
    if (hit.shipsTouched) {
        ship.knockBack(hostSide, touchPush);
        opponent.knockBack(ship, touchPush);
    } else if (hit.receiverHit) {
        opponent.removeBullet(hit.id);
        ship.fragments.emit(sparksPerBulletHit);
        ship.hit();
        ship.knockBack(hostSide, bulletPush);
    } else {
        ship.removeBullet(hit.id);
        opponent.fragments.emit(sparksPerBulletHit);
        opponent.hit();
    }
}

void DuelClient::restart()
{
    game.asteroids.clear();
    game.ship.clearBullets();
    game.opponent.clearBullets();
    game.ship.respawn();
    game.opponent.respawn();
    placeShipsAtStart();
    game.roundBeginning();
}

// The console line does not say whose ship it was.
void DuelClient::shipDied(const duel::ShipDied& died)
{
    game.logRepeatable("Die", "Die\n");
    if (died.receiver) {
        game.ship.explode();
        game.message.setText("Respawing...");
        game.message.timeLeft = respawnDelay;
    } else {
        game.opponent.explode();
    }
}

void DuelClient::shipRespawn(const duel::ShipRespawn& respawn)
{
    if (!DuelGame::plausible({respawn.x, respawn.y}))
        return;
    Ship& ship = respawn.receiver ? static_cast<Ship&>(game.ship) : game.opponent;
    ship.alive = true;
    ship.respawn();
    ship.x = respawn.x;
    ship.y = respawn.y;
}

void DuelClient::scores(const duel::Scores& frags)
{
    game.ownFrags = frags.joinerFrags;
    game.opponentFrags = frags.hostFrags;
}

// The console line does not say who won.
void DuelClient::matchOver(const duel::MatchOver& over)
{
    game.state = GameState::GameOver;
    game.logRepeatable("Won", "Won\n");
    game.message.setText(std::string(over.receiver ? game.ownName : game.opponentName) + " wins!\nWaiting for server.");
    game.message.persistent = true;
    game.ship.explode();
    game.opponent.explode();
}

// The mirror image of the host's start: this side's ship is the joining one.
void DuelClient::placeShipsAtStart()
{
    game.ship.x = 300.0f;
    game.ship.y = 0.0f;
    game.ship.angle = 180.0f;
    game.opponent.x = -300.0f;
    game.opponent.y = 0.0f;
    game.opponent.angle = 0.0f;
}
