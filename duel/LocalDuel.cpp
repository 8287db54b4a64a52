#include "duel/LocalDuel.h"

#include "core/Bindings.h"
#include "core/StateDigest.h"

namespace {

// Each pilot's generator starts from its own seed, drawn from the duel's.
uint64_t pilotSeed(uint64_t seed, int side)
{
    Rng mix(seed + static_cast<uint64_t>(side));
    return mix.next();
}

} // namespace

LocalDuel::Ends::Ends()
{
    auto pair = MemoryLink::pair();
    host = std::make_unique<RecordingLink>(std::move(pair.first));
    joiner = std::make_unique<RecordingLink>(std::move(pair.second));
    hostTap = host.get();
    joinerTap = joiner.get();
}

std::string LocalDuel::pilotName(ComputerPilot::Skill skill)
{
    switch (skill) {
    case ComputerPilot::Skill::Easy:
        return "Computer (easy)";
    case ComputerPilot::Skill::Normal:
        return "Computer (normal)";
    case ComputerPilot::Skill::Hard:
        return "Computer (hard)";
    }
    return "Computer";
}

LocalDuel::LocalDuel(const Flier& host, const Flier& joiner, int fragLimit, uint64_t seed, uint32_t startTime)
    : hostFlier_(host),
      joinerFlier_(joiner),
      seed_(seed),
      host_(std::move(ends_.host), startTime),
      joiner_(std::move(ends_.joiner), startTime),
      wireDigest_(StateDigest().value())
{
    if (host.kind == Flier::Kind::Computer)
        hostPilot_.emplace(host.skill, pilotSeed(seed, 0));
    if (joiner.kind == Flier::Kind::Computer)
        joinerPilot_.emplace(joiner.skill, pilotSeed(seed, 1));
    host_.game.fragLimit = fragLimit;
    DuelGame::copyName(host_.game.ownName, host.name);
    joiner_.game.shown = false;
    joiner_.greet(MemoryLink::peerId, joiner.name);
}

// The host's frame first: what it decides reaches the joining side in the
// same frame, and the joining side's reports reach the host in the next, as
// over a quick network.
std::unique_ptr<Mode> LocalDuel::frame(const Frame& frame)
{
    host_.game.runFrame(frame, commandFor(hostFlier_, hostPilot_, host_.game, frame));
    digestArrivals(*ends_.hostTap);
    keepWholeName(host_.game, joinerFlier_.name);
    // The unseen side hears no keys: the player's Enter, R and view keys are
    // the shown screen's. Its ship's command still comes from the frame's
    // keys when a player at this keyboard flies it.
    const Frame quiet = Frame::at(frame.now, frame.elapsedMs, Controls{}, frame.focused);
    joiner_.game.runFrame(quiet, commandFor(joinerFlier_, joinerPilot_, joiner_.game, frame));
    digestArrivals(*ends_.joinerTap);
    keepWholeName(joiner_.game, hostFlier_.name);
    return nullptr;
}

// The digest runs on from frame to frame, so that the messages need not be kept.
void LocalDuel::digestArrivals(RecordingLink& tap)
{
    for (const DuelLink::Arrival& arrival : tap.takeRecorded()) {
        StateDigest digest;
        digest.add(wireDigest_).add(arrival.from).add(arrival.hungUp).add(static_cast<uint64_t>(arrival.packet.size()));
        digest.addBytes(arrival.packet.data(), arrival.packet.size());
        wireDigest_ = digest.value();
    }
}

uint64_t LocalDuel::stateHash()
{
    StateDigest digest;
    digest.add(wireDigest_);
    for (DuelGame* side : {&host_.game, &joiner_.game}) {
        digest.add(static_cast<int32_t>(side->state)).add(side->ownFrags).add(side->opponentFrags);
        digest.addBody(side->ship).add(side->ship.alive).add(side->ship.shields);
        digest.addBody(side->opponent).add(side->opponent.alive);
    }
    for (Asteroid& asteroid : host_.game.asteroids.asteroids)
        digest.addBody(asteroid).add(asteroid.id).add(asteroid.sizeClass).add(asteroid.isDead());
    return digest.value();
}

// The wire carries at most duel::maxNameLength bytes of a name, which cuts
// "Computer (normal)"; both names are known here, so each screen shows the
// other's whole. The handshake sets the name before any round begins, so the
// scoreboard and the winner's line never see the cut one.
void LocalDuel::keepWholeName(DuelGame& side, const std::string& name)
{
    if (side.connected)
        DuelGame::copyName(side.opponentName, name);
}

ShipCommand LocalDuel::commandFor(const Flier& flier, std::optional<ComputerPilot>& pilot, DuelGame& side,
                                  const Frame& frame)
{
    switch (flier.kind) {
    case Flier::Kind::Computer:
        return pilot->decide(side.pilotView(), frame.dt);
    case Flier::Kind::SecondPlayer:
        return secondPlayerCommandFrom(frame.controls);
    case Flier::Kind::Player:
        break;
    }
    return commandFrom(frame.controls);
}
