#pragma once

#include <map>
#include <memory>
#include <vector>

#include "duel/DuelLink.h"

// A link that passes everything through to the one it wraps and keeps a copy
// of what each frame took from it, so that a side of a duel can be told
// afterwards exactly which messages reached it in which frame: what a replay
// of that side hands it again (ReplayedLink), and what the stored outcomes of
// a duel inside one process digest, so that a change to the bytes on the
// wire shows even where both ends would still agree.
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

// A link that replays what one side of a duel took from its link, a frame at
// a time, and drops whatever that side sends: the other end is not there, it
// only was. Connected to a peer from its first message until it hung up.
class ReplayedLink : public DuelLink {
public:
    // The arrivals of the next frame; takeArrivals hands them out once.
    void nextFrame(std::vector<Arrival> arrivals) { pending_ = std::move(arrivals); }

    void send(PeerId, const std::vector<uint8_t>&) override {}
    std::vector<Arrival> takeArrivals() override
    {
        std::vector<Arrival> arrived;
        arrived.swap(pending_);
        for (const Arrival& arrival : arrived)
            connected_[arrival.from] = !arrival.hungUp;
        return arrived;
    }
    bool isConnected(PeerId peer) const override
    {
        const auto found = connected_.find(peer);
        return found != connected_.end() && found->second;
    }

private:
    std::vector<Arrival> pending_;
    std::map<PeerId, bool> connected_;
};
