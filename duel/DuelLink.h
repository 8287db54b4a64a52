#pragma once

#include <cstdint>
#include <vector>

// Where one side of a duel sends its messages and finds those that came for
// it: a TCP session (TcpLink) or one end of a pair inside the process
// (MemoryLink). What arrives waits in the link until the duel's own frame
// takes it, so nothing of the duel runs while the window's events or the
// sockets are pumped, and a recorded duel can be handed the same arrivals
// again.
class DuelLink {
public:
    // Names one computer at the other end; 0 names none.
    using PeerId = uint64_t;
    static constexpr PeerId nobody = 0;

    struct Arrival {
        PeerId from = nobody;
        bool hungUp = false; // the connection ended; there is no packet
        std::vector<uint8_t> packet;

        bool operator==(const Arrival& other) const
        {
            return from == other.from && hungUp == other.hungUp && packet == other.packet;
        }
    };

    DuelLink() = default;
    virtual ~DuelLink() = default;
    DuelLink(const DuelLink&) = delete;
    DuelLink& operator=(const DuelLink&) = delete;

    // Queues one message image for the peer; to nobody, or to a peer that
    // has gone, it is dropped without a word.
    virtual void send(PeerId to, const std::vector<uint8_t>& packet) = 0;
    // What arrived since the last call, oldest first.
    virtual std::vector<Arrival> takeArrivals() = 0;
    virtual bool isConnected(PeerId peer) const = 0;
    // The host's opponent of the moment, whom the limit on callers never drops.
    virtual void setPlayer(PeerId) {}
    // Ends the connections that never greeted; `now` is the frame clock.
    virtual void dropUngreeted(uint32_t) {}
    // A duel between computers, whose console tells of the match as it goes;
    // a duel inside one process keeps the console quiet.
    virtual bool overNetwork() const { return false; }
};
