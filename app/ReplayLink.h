#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "core/Mode.h"
#include "duel/DuelLink.h"

class ReplayInput;

// The link of a side of a network duel that is being recorded: everything
// passes through to the link it wraps (TCP), and every answer of that link
// that the game goes by (what each frame took, each isConnected) is kept in
// the frame that the recorder added last, which is the frame being played.
class TapLink : public DuelLink {
public:
    // The bytes of arrivals a recording keeps: well inside what a recording
    // is read back with (readLimit::replay), however much a peer sends. Past
    // it the recording is marked incomplete and keeps nothing more.
    static constexpr size_t maxKeptBytes = 128 * 1024 * 1024;

    TapLink(std::unique_ptr<DuelLink> inner, Replay& replay) : inner_(std::move(inner)), replay_(replay) {}

    void send(PeerId to, const std::vector<uint8_t>& packet) override { inner_->send(to, packet); }
    std::vector<Arrival> takeArrivals() override;
    bool isConnected(PeerId peer) const override;
    void setPlayer(PeerId peer) override { inner_->setPlayer(peer); }
    void dropUngreeted(uint32_t now) override { inner_->dropUngreeted(now); }
    bool overNetwork() const override { return inner_->overNetwork(); }

    DuelLink& inner() { return *inner_; }

private:
    std::unique_ptr<DuelLink> inner_;
    Replay& replay_;
    // Keeps `bytes` more, or marks the recording incomplete; false then.
    bool keep(size_t bytes) const;

    mutable size_t keptBytes_ = 0;
};

// The link of a replayed side of a network duel: in each frame it hands back
// what the recording's frame of the same number took and answers as the link
// answered then, and it drops whatever is sent. No socket is involved.
class ReplayLink : public DuelLink {
public:
    // `input` hands the replay's frames to the side; both must outlive the
    // link. With `console`, the duel tells of the match on the console as it
    // did when it was played.
    ReplayLink(const Replay& replay, const ReplayInput& input, bool console)
        : replay_(replay),
          input_(input),
          console_(console)
    {
    }

    void send(PeerId, const std::vector<uint8_t>&) override {}
    std::vector<Arrival> takeArrivals() override;
    // A side that asks more than it asked when it was recorded has gone its
    // own way; it is told the peer has gone.
    bool isConnected(PeerId peer) const override;
    bool overNetwork() const override { return console_; }

private:
    // The recorded frame being played, or nothing before the first.
    const ReplayLinkFrame* current() const;

    const Replay& replay_;
    const ReplayInput& input_;
    const bool console_;
    size_t taken_ = 0;               // the frames whose arrivals have been handed over
    mutable size_t answerFrame_ = 0; // the frame of the answers given so far, counted from 1
    mutable size_t answersGiven_ = 0;
};

// The side of a network duel that `replay` describes (its kind and side set,
// its seed and start time chosen), started over TCP and recorded: the game's
// generator (gameRandom) is seeded with the replay's seed as the side starts,
// the autopilot (if any) with the side's pilot seed, and the link's answers go
// into the replay's frames as a ReplayRecorder adds them. The host listens on
// `port`; the joining side connects to `address`, and the peer its join reached
// is kept in its setup. Nothing when no host answered the join; throws
// platform::Error when the port cannot be opened.
std::unique_ptr<Mode> startRecordedSide(Replay& replay, const std::string& address, uint16_t port);

// The side a recording of a network duel holds, started as it was (the game's
// generator seeded, the autopilot too) over a ReplayLink that follows `input`;
// the replay and the input must outlive the mode.
std::unique_ptr<Mode> startReplayedSide(const Replay& replay, const ReplayInput& input, bool console);
