#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "duel/DuelPeer.h"
#include "duel/Messages.h"

// The host of a duel and its referee. It listens for a joining player, owns
// the asteroid field and every decision of the match: it runs all collision
// tests, deals damage, kills, respawns and scores, starts and restarts rounds
// and ends the match at the frag limit, telling the joining side each
// decision in the order the decisions were made. Each side flies its own ship;
// the joining ship and its bullets arrive here as reports.
class DuelServer : public DuelPeer {
public:
    // The least time between two places one caller takes from others.
    static constexpr uint32_t takeoverIntervalMs = 1000;

    // Starts listening at once (port 0: any free port, for tests). Throws
    // platform::Error when the port cannot be opened. startTime is the clock
    // when the duel screen opens.
    explicit DuelServer(uint16_t port = DuelGame::defaultPort, uint32_t startTime = 0);
    // A host on a link of the caller's (one end of a MemoryLink pair).
    DuelServer(std::unique_ptr<DuelLink> link, uint32_t startTime);
    ~DuelServer() override;

    void onPacket(const std::vector<uint8_t>& packet, DuelLink::PeerId from) override;
    void onDisconnect(DuelLink::PeerId from) override;
    // The host's share of one frame: own state, respawns, the collision pass
    // and its messages, deaths and the end of the match.
    void tick(float dt) override;
    bool isHost() const override { return true; }
    void countdownOver() override { roundGo(); }
    void restartMatch() override { restart(); }
    // A new round: ships at their start positions, three fresh asteroids.
    void startRound();
    void roundGo();
    void restart();
    // Brings one ship back at a random place clear of asteroids and the other ship.
    void respawnShip(bool hostShip);

private:
    bool fromPeer(DuelLink::PeerId from) const;
    // True, and noted, unless this caller took a place within the last second.
    bool takeoverAllowed(DuelLink::PeerId caller);
    void acceptJoin(const duel::JoinRequest& request, DuelLink::PeerId from);
    void peerQuit();
    void placeShipsAtStart();
    bool overlapsAnything(Ship& ship, Ship& other);

    // The six scans of the collision pass, in their order.
    void ramAsteroids();
    void shootAsteroids();
    void shootOpponent();
    void takeOpponentFire();
    void opponentShootsAsteroids();
    void ramShips();
    void queueAsteroidHit(const Asteroid& asteroid, bool byReceiver);
    void sendPendingHits();
    void sendNewPieces();
    void sendAsteroidSpawn(const Asteroid& asteroid);
    void checkDeaths();
    void checkMatchOver();
    void sendScores();

    // Scratch lists of one collision pass, kept to spare the allocations.
    // pendingHits is in the order found; it is sent from the back.
    std::vector<duel::AsteroidHit> pendingHits;
    // Newest first, as the split reports them; the collection owns the pieces.
    std::vector<Asteroid*> newPieces;
    // Who took a place in the last second, and when (the frame clock).
    std::vector<std::pair<DuelLink::PeerId, uint32_t>> recentTakeovers;
};
