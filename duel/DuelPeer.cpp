/*
 * Carries ship and bullet reports between a duel's screen and its link. Arrivals go in order to
 * the derived side's handlers, which can pass the opponent's reports back here to be checked and
 * applied to game.opponent. In the other direction, tick sends the local ship's state at
 * intervals.
 */
#include "duel/DuelPeer.h"

#include <memory>

namespace {

// The other player's bullets trail in a warmer colour than one's own.
constexpr float opponentTrail[3] = {1.0f, 0.8f, 0.8f};

} // namespace

// The member link is declared before game, so it is filled when game needs it; the parameter of
// that name has been moved from, hence this->link.
DuelPeer::DuelPeer(std::unique_ptr<DuelLink> link, uint32_t startTime)
    : link(std::move(link)),
      game(startTime, this->link->overNetwork())
{
    game.side = this;
}

DuelPeer::~DuelPeer() { game.side = nullptr; }

void DuelPeer::receive()
{
    for (const DuelLink::Arrival& arrival : link->takeArrivals()) {
        if (arrival.hungUp)
            onDisconnect(arrival.from);
        else
            onPacket(arrival.packet, arrival.from);
    }
}

void DuelPeer::tick(float dt)
{
    game.sendTimer += dt;
    // The timer runs on while the ship is dead, so a report can follow at once on its return.
    // Restarting from zero drops the excess: 20 ms frames report every 60 ms.
    if (game.connected && game.sendTimer > shipStateInterval && game.ship.alive) {
        sendShipState();
        game.sendTimer = 0.0f;
    }
}

void DuelPeer::sendShipState()
{
    const Ship& ship = game.ship;
    duel::ShipState state;
    state.x = ship.x;
    state.y = ship.y;
    state.direction = ship.velocity.direction;
    state.speed = ship.velocity.magnitude;
    state.angle = ship.angle;
    state.turnRate = ship.rotationSpeed;
    state.sinceHit = ship.sinceHit;
    state.thrusting = ship.thrusting;
    game.sendToPeer(duel::encode(state));
}

void DuelPeer::announceBullet(const Bullet& bullet)
{
    duel::BulletFired message;
    message.id = bullet.id;
    message.x = bullet.x;
    message.y = bullet.y;
    message.direction = bullet.velocity.direction;
    message.speed = bullet.velocity.magnitude;
    game.sendToPeer(duel::encode(message));
}

void DuelPeer::receiveShipState(const duel::ShipState& state)
{
    if (DuelGame::plausible(
            {state.x, state.y, state.direction, state.speed, state.angle, state.turnRate, state.sinceHit}))
        game.opponent.applyState(state);
}

void DuelPeer::receiveBullet(const duel::BulletFired& message)
{
    NetShip& opponent = game.opponent;
    if (opponent.bullets.count() >= DuelGame::maxOpponentBullets ||
        !DuelGame::plausible({message.x, message.y, message.direction, message.speed}))
        return;
    auto bullet = std::make_unique<Bullet>(message.x, message.y, message.direction, message.speed, opponentTrail[0],
                                           opponentTrail[1], opponentTrail[2]);
    // Keeps the sender's id, by which the host's hit messages name the bullet.
    bullet->id = message.id;
    opponent.bullets.pushFront(std::move(bullet));
}
