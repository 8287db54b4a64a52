/*
 * Passes packets between two ends through shared state without a lock, so both ends must stay on
 * one thread.
 */
#include "duel/MemoryLink.h"

struct MemoryLink::Shared {
    // Indexed by the reading end: end 0 takes from inbox[0] and sends into inbox[1].
    std::vector<Arrival> inbox[2];
    bool open[2] = {true, true};
};

std::pair<std::unique_ptr<MemoryLink>, std::unique_ptr<MemoryLink>> MemoryLink::pair()
{
    auto shared = std::make_shared<Shared>();
    return {std::unique_ptr<MemoryLink>(new MemoryLink(shared, 0)),
            std::unique_ptr<MemoryLink>(new MemoryLink(shared, 1))};
}

MemoryLink::MemoryLink(std::shared_ptr<Shared> shared, int end) : shared_(std::move(shared)), end_(end) {}

MemoryLink::~MemoryLink()
{
    shared_->open[end_] = false;
    shared_->inbox[end_].clear();
    // The hang-up queues behind packets already sent, so the peer still takes those first.
    if (shared_->open[1 - end_])
        shared_->inbox[1 - end_].push_back(Arrival{peerId, true, {}});
}

void MemoryLink::send(PeerId to, const std::vector<uint8_t>& packet)
{
    if (to == peerId && shared_->open[1 - end_])
        shared_->inbox[1 - end_].push_back(Arrival{peerId, false, packet});
}

std::vector<DuelLink::Arrival> MemoryLink::takeArrivals()
{
    std::vector<Arrival> arrived;
    // Swapping empties the inbox, so each arrival is handed over once.
    arrived.swap(shared_->inbox[end_]);
    return arrived;
}

bool MemoryLink::isConnected(PeerId peer) const { return peer == peerId && shared_->open[1 - end_]; }
