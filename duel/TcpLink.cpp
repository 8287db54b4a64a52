/*
 * Turns the session's callbacks into a queue that the duel empties through takeArrivals. The
 * handlers set up in the constructor translate each connection into a peer id through idOf and
 * append packets and hang-ups to one list, which keeps their relative order. Outgoing calls go the
 * other way, from id to connection through computer.
 */
#include "duel/TcpLink.h"

#include <algorithm>

#include "duel/DuelGame.h"

using platform::NetComputer;

TcpLink::TcpLink() : session_(DuelGame::applicationId)
{
    handlers_.push_back(
        session_.onPacket(DuelGame::channel, [this](const std::vector<uint8_t>& packet, NetComputer& from) {
            if (waitingBytes_ + packet.size() > maxWaitingBytes)
                return;
            waitingBytes_ += packet.size();
            arrive(Arrival{idOf(from), false, packet});
        }));
    handlers_.push_back(session_.onDisconnect([this](NetComputer& computer) {
        arrive(Arrival{idOf(computer), true, {}});
    }));
}

TcpLink::~TcpLink()
{
    // The handlers capture this, and known_ and waiting_, as later members, would be destroyed
    // before handlers_, so the handlers are dropped while both still exist.
    session_.stopListening();
    handlers_.clear();
}

void TcpLink::listen(uint16_t port) { session_.startListening(port); }

DuelLink::PeerId TcpLink::connect(const std::string& address, uint16_t port, std::chrono::milliseconds deadline)
{
    return idOf(session_.connect(address, port, deadline));
}

void TcpLink::send(PeerId to, const std::vector<uint8_t>& packet) { computer(to).send(DuelGame::channel, packet); }

std::vector<DuelLink::Arrival> TcpLink::takeArrivals()
{
    std::vector<Arrival> arrived;
    arrived.swap(waiting_);
    // Must fall back together with the emptied queue, or the byte limit would in time refuse every
    // packet.
    waitingBytes_ = 0;
    return arrived;
}

bool TcpLink::isConnected(PeerId peer) const { return computer(peer).isConnected(); }

void TcpLink::setPlayer(PeerId player) { session_.setPlayer(computer(player)); }

void TcpLink::dropUngreeted(uint32_t now) { session_.dropUngreeted(now); }

NetComputer TcpLink::computer(PeerId peer) const
{
    for (const auto& [id, computer] : known_)
        if (id == peer)
            return computer;
    return NetComputer();
}

// A connection keeps its id for as long as it is open; the ids of those that
// have ended are let go when a new one comes, so the list holds no more than
// the session does.
DuelLink::PeerId TcpLink::idOf(const NetComputer& computer)
{
    // Searched before the purge below, so a hang-up still finds the id its packets carried.
    for (const auto& [id, known] : known_)
        if (known == computer)
            return id;
    known_.erase(
        std::remove_if(known_.begin(), known_.end(), [](const auto& known) { return !known.second.isConnected(); }),
        known_.end());
    known_.emplace_back(nextId_, computer);
    return nextId_++;
}

void TcpLink::arrive(Arrival arrival) { waiting_.push_back(std::move(arrival)); }
