#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "duel/DuelPeer.h"
#include "duel/Messages.h"
#include "platform/NetSession.h"

// The joining side of a duel. It connects to a host by address, flies its own
// ship and fires its own bullets, reports both, and otherwise mirrors what the
// host decides: it runs no collision test and destroys, kills or scores
// nothing on its own. Its asteroids and its copy of the host's ship coast on
// between the host's messages.
class DuelClient : public DuelPeer {
public:
    // startTime is the clock when the duel screen opens.
    explicit DuelClient(uint32_t startTime = 0);
    ~DuelClient() override;

    // What the player is told when another player took this one's place.
    static constexpr const char* replacedText = "Another Player Took Your Place";

    // Connects and waits for the host's greeting (a few seconds at most in
    // all), then asks to join. False when no connection to a host of this game
    // could be made; the reason goes to the console and nothing is sent.
    bool join(const std::string& address, const std::string& name, uint16_t port = DuelGame::defaultPort);

    void onPacket(const std::vector<uint8_t>& packet);
    // A host lost without a word is taken as having quit.
    void onDisconnect(const platform::NetComputer& computer);
    bool isHost() const override { return false; }

    // Where a reason for leaving the duel on its own is written, for the
    // screen below it to show; none: nobody is told.
    std::shared_ptr<std::string> farewell;

private:
    void dispatch(duel::MessageType type, const uint8_t* bytes, size_t size);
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
