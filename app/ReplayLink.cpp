#include "app/ReplayLink.h"

#include "app/ReplayInput.h"
#include "core/GameRandom.h"
#include "duel/DuelEntry.h"
#include "duel/DuelGame.h"
#include "duel/TcpLink.h"

namespace {

// The autopilot's generator is its own, so its seed is kept beside the game's
// generator's.
std::unique_ptr<Mode> withAutopilot(std::unique_ptr<Mode> mode, const ReplaySide& side)
{
    if (mode && side.autopilot)
        duelGameOf(mode.get())->autopilot.emplace(side.skill, side.pilotSeed);
    return mode;
}

// The same start for a side recorded and replayed: the game's generator is
// seeded just before the side is made, as nothing before it draws.
std::unique_ptr<Mode> startSide(const Replay& replay, std::unique_ptr<DuelLink> link)
{
    gameRandom::seed(replay.seed);
    const ReplaySide& side = replay.side;
    if (replay.kind == Replay::Kind::NetworkHost)
        return withAutopilot(hostDuelOn(std::move(link), side.name, side.fragLimit, replay.startTime), side);
    std::unique_ptr<Mode> mode = joinDuelOn(std::move(link), side.host, side.name, replay.startTime);
    duelGameOf(mode.get())->fragLimit = side.fragLimit;
    return withAutopilot(std::move(mode), side);
}

} // namespace

// Before the recorder's first frame nothing is asked of the link; should it
// be, there is no frame to keep the answer in, and none to hand it back in.
std::vector<DuelLink::Arrival> TapLink::takeArrivals()
{
    std::vector<Arrival> arrived = inner_->takeArrivals();
    size_t bytes = 0;
    for (const Arrival& arrival : arrived)
        bytes += sizeof(Arrival) + arrival.packet.size();
    if (replay_.frames.empty() || !keep(bytes))
        return arrived;
    std::vector<Arrival>& kept = replay_.linkFrame(replay_.frames.size() - 1).arrivals;
    kept.insert(kept.end(), arrived.begin(), arrived.end());
    return arrived;
}

bool TapLink::isConnected(PeerId peer) const
{
    const bool connected = inner_->isConnected(peer);
    if (!replay_.frames.empty() && keep(sizeof(peer) + 1))
        replay_.linkFrame(replay_.frames.size() - 1).answers.push_back({peer, connected});
    return connected;
}

bool TapLink::keep(size_t bytes) const
{
    if (replay_.incomplete)
        return false;
    keptBytes_ += bytes;
    if (keptBytes_ <= maxKeptBytes)
        return true;
    replay_.incomplete = true;
    replay_.links.clear();
    replay_.links.shrink_to_fit();
    return false;
}

const ReplayLinkFrame* ReplayLink::current() const
{
    const size_t played = input_.framesRead();
    if (played == 0 || played > replay_.links.size())
        return nullptr;
    return &replay_.links[played - 1];
}

// Once a frame, as a live link empties its queue: a second call in the same
// frame finds nothing new.
std::vector<DuelLink::Arrival> ReplayLink::takeArrivals()
{
    const ReplayLinkFrame* frame = current();
    if (!frame || taken_ >= input_.framesRead())
        return {};
    taken_ = input_.framesRead();
    return frame->arrivals;
}

bool ReplayLink::isConnected(PeerId peer) const
{
    const ReplayLinkFrame* frame = current();
    if (!frame)
        return false;
    if (answerFrame_ != input_.framesRead()) {
        answerFrame_ = input_.framesRead();
        answersGiven_ = 0;
    }
    if (answersGiven_ >= frame->answers.size())
        return false;
    const ReplayLinkFrame::Answer& answer = frame->answers[answersGiven_++];
    return answer.peer == peer && answer.connected;
}

std::unique_ptr<Mode> startRecordedSide(Replay& replay, const std::string& address, uint16_t port)
{
    if (replay.kind == Replay::Kind::NetworkHost)
        return startSide(replay, std::make_unique<TapLink>(listenForDuel(port), replay));
    std::optional<JoinedLink> joined = connectToDuel(address);
    if (!joined)
        return nullptr;
    replay.side.host = joined->host;
    return startSide(replay, std::make_unique<TapLink>(std::move(joined->link), replay));
}

std::unique_ptr<Mode> startReplayedSide(const Replay& replay, const ReplayInput& input, bool console)
{
    return startSide(replay, std::make_unique<ReplayLink>(replay, input, console));
}
