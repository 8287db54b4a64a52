#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "duel/DuelGame.h"
#include "duel/DuelLink.h"
#include "duel/Messages.h"

// What the host and the joining side have in common: the duel screen they
// drive, the link to the other side, the reports of their own ship that they send
// (its state several times a second, every bullet it fires) and the reports
// of the other ship that they apply to the remote ship. Each side adds what
// only it decides.
class DuelPeer {
public:
    // How often a side reports its own ship.
    static constexpr float shipStateInterval = 0.05f;
    // How hard a bullet and a touch of the two ships push a ship.
    static constexpr int bulletPush = 75;
    static constexpr int touchPush = 25;
    // The sparks a ship throws off when a bullet hits it.
    static constexpr int sparksPerBulletHit = 20;
    // How long a destroyed ship stays away, and its message stays up.
    static constexpr float respawnDelay = 5.0f;

    DuelPeer(std::unique_ptr<DuelLink> link, uint32_t startTime);
    virtual ~DuelPeer();
    DuelPeer(const DuelPeer&) = delete;
    DuelPeer& operator=(const DuelPeer&) = delete;

    // Handles what the link brought since the last frame, in order; the
    // duel screen calls it first thing in each of its frames.
    void receive();
    virtual void onPacket(const std::vector<uint8_t>& packet, DuelLink::PeerId from) = 0;
    // A peer lost without a word is taken as having quit.
    virtual void onDisconnect(DuelLink::PeerId from) = 0;
    // The side's share of one frame; here, the report of its own ship.
    virtual void tick(float dt);
    virtual bool isHost() const = 0;
    // The round's countdown has run out on this side's screen.
    virtual void countdownOver() {}
    // The player asked for a new match (R).
    virtual void restartMatch() {}

    void sendShipState();
    void announceBullet(const Bullet& bullet);
    // The other side's reports; values that no real peer sends are dropped.
    void receiveShipState(const duel::ShipState& state);
    void receiveBullet(const duel::BulletFired& message);

    std::unique_ptr<DuelLink> link;
    DuelGame game;
};
