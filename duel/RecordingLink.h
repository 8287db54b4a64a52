#pragma once

#include <memory>
#include <vector>

#include "duel/DuelLink.h"

// A link that passes everything through to the one it wraps and keeps a copy
// of what each frame took from it, so that a side of a duel can be told
// afterwards exactly which messages reached it in which frame: what the
// stored outcomes of a duel inside one process digest, so that a change to
// the bytes on the wire shows even where both ends would still agree, and
// what a recording of one side of a network duel would keep.
class RecordingLink : public DuelLink {
public:
    explicit RecordingLink(std::unique_ptr<DuelLink> inner) : inner_(std::move(inner)) {}

    void send(PeerId to, const std::vector<uint8_t>& packet) override { inner_->send(to, packet); }
    std::vector<Arrival> takeArrivals() override
    {
        std::vector<Arrival> arrived = inner_->takeArrivals();
        taken_.insert(taken_.end(), arrived.begin(), arrived.end());
        return arrived;
    }
    bool isConnected(PeerId peer) const override { return inner_->isConnected(peer); }
    void setPlayer(PeerId peer) override { inner_->setPlayer(peer); }
    void dropUngreeted(uint32_t now) override { inner_->dropUngreeted(now); }
    bool overNetwork() const override { return inner_->overNetwork(); }

    // What was taken since the last call, oldest first.
    std::vector<Arrival> takeRecorded()
    {
        std::vector<Arrival> recorded;
        recorded.swap(taken_);
        return recorded;
    }

private:
    std::unique_ptr<DuelLink> inner_;
    std::vector<Arrival> taken_;
};
