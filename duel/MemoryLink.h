#pragma once

#include <memory>
#include <utility>

#include "duel/DuelLink.h"

// Two ends of a duel inside one process: what one end sends, the other takes
// in its next frame, in order. Each end sees one peer, peerId; when an end is
// destroyed, the other is told the peer hung up. No socket is involved.
class MemoryLink : public DuelLink {
public:
    static constexpr PeerId peerId = 1;

    static std::pair<std::unique_ptr<MemoryLink>, std::unique_ptr<MemoryLink>> pair();
    ~MemoryLink() override;

    void send(PeerId to, const std::vector<uint8_t>& packet) override;
    std::vector<Arrival> takeArrivals() override;
    bool isConnected(PeerId peer) const override;

private:
    struct Shared;
    MemoryLink(std::shared_ptr<Shared> shared, int end);

    std::shared_ptr<Shared> shared_;
    int end_;
};
