#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NetLink;

// A cheap handle on the computer at the other end of one connection of a
// NetSession. Copies compare equal when they name the same connection, so the
// game can tell whether a packet came from its current peer. A default handle
// is attached to nothing; a handle outlives its connection harmlessly.
class NetComputer {
public:
    NetComputer() = default;
    // Made by the session for each of its connections.
    explicit NetComputer(const std::shared_ptr<NetLink>& link);

    // Queues one packet for this computer. Sends nothing, and does not fail,
    // when the handle is unattached or the connection has ended, so the game
    // never has to ask first. A channel name of 1 to 255 bytes and a payload
    // that fits one frame are the caller's duty: anything else throws Error.
    void send(const std::string& channel, const std::vector<uint8_t>& payload) const;

    bool isConnected() const;

    bool operator==(const NetComputer& other) const { return id_ == other.id_; }
    bool operator!=(const NetComputer& other) const { return id_ != other.id_; }

private:
    std::weak_ptr<NetLink> link_;
    uint64_t id_ = 0;
};

} // namespace platform
