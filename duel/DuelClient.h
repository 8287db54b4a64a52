#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "duel/DuelPeer.h"
#include "duel/Messages.h"

class TcpLink;

// The joining side of a duel. It connects to a host by address, flies its own
// ship and fires its own bullets, reports both, and otherwise mirrors what the
// host decides: it runs no collision test and destroys, kills or scores
// nothing on its own. Its asteroids and its copy of the host's ship coast on
// between the host's messages.
class DuelClient : public DuelPeer {
public:
    // startTime is the clock when the duel screen opens. Joins over TCP.
    explicit DuelClient(uint32_t startTime = 0);
    // Joins over a link of the caller's (one end of a MemoryLink pair).
    DuelClient(std::unique_ptr<DuelLink> link, uint32_t startTime);
    ~DuelClient() override;

    // What the player is told when another player took this one's place.
    static constexpr const char* replacedText = "Another Player Took Your Place";
    // How long a join waits for the host's greeting, all in all.
    static constexpr std::chrono::seconds joinDeadline{3};

    // Connects the link to the host and waits for its greeting, as join()
    // does: the host's peer id, or nothing (the reason on the console).
    static std::optional<DuelLink::PeerId> connect(TcpLink& link, const std::string& address, uint16_t port);

    // Connects and waits for the host's greeting (a few seconds at most in
    // all), then asks to join. False when no connection to a host of this game
    // could be made; the reason goes to the console and nothing is sent.
    bool join(const std::string& address, const std::string& name, uint16_t port = DuelGame::defaultPort);
    // Asks the host at the other end of the link to join.
    void greet(DuelLink::PeerId host, const std::string& name);

    void onPacket(const std::vector<uint8_t>& packet, DuelLink::PeerId from) override;
    void onDisconnect(DuelLink::PeerId from) override;
    bool isHost() const override { return false; }

    // Where a reason for leaving the duel on its own is written, for the
    // screen below it to show; none: nobody is told.
    std::shared_ptr<std::string> farewell;

private:
    void acceptJoin(const duel::JoinAccept& accept);
    void roundGo(const duel::RoundGo& go);
    void spawnAsteroid(const duel::AsteroidSpawn& spawn);
    void asteroidHit(const duel::AsteroidHit& hit);
    void hostQuit();
    void replaced();
    void shipHit(const duel::ShipHit& hit);
    void restart();
    void shipDied(const duel::ShipDied& died);
    void shipRespawn(const duel::ShipRespawn& respawn);
    void scores(const duel::Scores& scores);
    void matchOver(const duel::MatchOver& over);
    void placeShipsAtStart();
};
