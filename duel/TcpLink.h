#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "duel/DuelLink.h"
#include "platform/NetSession.h"

// A duel over the game's TCP session, on the duel's channel. The session's
// sockets make progress when the frame loop polls them; the packets and hang-ups
// they deliver wait here, oldest first, for the duel's next frame.
class TcpLink : public DuelLink {
public:
    // What may wait between two frames. A real peer sends a few hundred bytes
    // a frame; past this, a flood's packets are dropped (its hang-ups never).
    static constexpr size_t maxWaitingBytes = 4 * 1024 * 1024;

    TcpLink();
    ~TcpLink() override;

    // Throws platform::Error naming the port when it cannot be opened.
    void listen(uint16_t port);
    // Connects and waits for the host's greeting, as NetSession::connect, and
    // names the host; throws platform::Error when no host of this game answered.
    PeerId connect(const std::string& address, uint16_t port, std::chrono::milliseconds deadline);

    void send(PeerId to, const std::vector<uint8_t>& packet) override;
    std::vector<Arrival> takeArrivals() override;
    bool isConnected(PeerId peer) const override;
    void setPlayer(PeerId player) override;
    void dropUngreeted(uint32_t now) override;
    bool overNetwork() const override { return true; }

    platform::NetSession& session() { return session_; }
    // The connection a peer id names; an unattached handle for one that has gone.
    platform::NetComputer computer(PeerId peer) const;

private:
    PeerId idOf(const platform::NetComputer& computer);
    void arrive(Arrival arrival);

    platform::NetSession session_;
    std::vector<platform::Connection> handlers_;
    // Every connection that has been heard from and is still open.
    std::vector<std::pair<PeerId, platform::NetComputer>> known_;
    PeerId nextId_ = 1;
    std::vector<Arrival> waiting_;
    size_t waitingBytes_ = 0;
};
