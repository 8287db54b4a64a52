#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Mode.h"
#include "duel/ComputerPilot.h"
#include "duel/DuelClient.h"
#include "duel/DuelServer.h"
#include "duel/MemoryLink.h"
#include "duel/RecordingLink.h"

// A duel inside one process: a host and a joining side over a MemoryLink
// pair, exactly the two sides of a network duel but with no socket, so nobody
// else can join. The host's screen is the one shown and heard; the joining
// side runs unseen and silent beside it, each frame after the host's. Each
// ship is flown by the player at the keys, by a second player at keys of
// their own, or by a computer pilot.
class LocalDuel : public Mode {
public:
    // Who flies one ship.
    struct Flier {
        enum class Kind {
            Player,       // the first player's bound keys
            SecondPlayer, // the second player's bound keys
            Computer,
        };
        Kind kind = Kind::Player;
        ComputerPilot::Skill skill = ComputerPilot::Skill::Normal; // of a computer pilot
        std::string name;

        bool operator==(const Flier& other) const
        {
            return kind == other.kind && (kind != Kind::Computer || skill == other.skill) && name == other.name;
        }
    };
    static Flier player(const std::string& name)
    {
        return Flier{Flier::Kind::Player, ComputerPilot::Skill::Normal, name};
    }
    static Flier secondPlayer(const std::string& name)
    {
        return Flier{Flier::Kind::SecondPlayer, ComputerPilot::Skill::Normal, name};
    }
    static Flier computer(ComputerPilot::Skill skill, const std::string& name)
    {
        return Flier{Flier::Kind::Computer, skill, name};
    }

    // The name a computer pilot of a skill goes by.
    static std::string pilotName(ComputerPilot::Skill skill);

    // The pilots draw from generators of their own, seeded from `seed`; the
    // game's own draws are the caller's to seed.
    LocalDuel(const Flier& host, const Flier& joiner, int fragLimit, uint64_t seed, uint32_t startTime);

    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override { host_.game.draw(look); }
    bool isRunning() const override { return host_.game.running; }
    bool readsGameActions() const override { return true; }

    // The match has been won.
    bool over() const { return host_.game.state == GameState::GameOver; }
    const DuelGame& shown() const { return host_.game; }
    // For a screen that shows the duel its own way (its message, say).
    DuelGame& shownGame() { return host_.game; }
    const DuelGame& unseen() const { return joiner_.game; }
    const Flier& hostFlier() const { return hostFlier_; }
    const Flier& joinerFlier() const { return joinerFlier_; }
    uint64_t seed() const { return seed_; }

    // A digest of both sides as they stand (the round, the frags, every ship
    // as each side has it, the host's asteroids) and of every message either
    // side has taken from the link so far: what a stored duel replay is held
    // to, so that a change to the rules or to the bytes on the wire shows,
    // even one that both ends of this build would agree on.
    uint64_t stateHash();

private:
    // One end of the pair for each side, made before either side.
    struct Ends {
        Ends();
        std::unique_ptr<RecordingLink> host;
        std::unique_ptr<RecordingLink> joiner;
        // Borrowed from the sides, which own the links.
        RecordingLink* hostTap = nullptr;
        RecordingLink* joinerTap = nullptr;
    };
    static ShipCommand commandFor(const Flier& flier, std::optional<ComputerPilot>& pilot, DuelGame& side,
                                  const Frame& frame);
    void digestArrivals(RecordingLink& tap);
    static void keepWholeName(DuelGame& side, const std::string& name);

    Flier hostFlier_;
    Flier joinerFlier_;
    uint64_t seed_;
    Ends ends_;
    DuelServer host_;
    DuelClient joiner_;
    std::optional<ComputerPilot> hostPilot_;
    std::optional<ComputerPilot> joinerPilot_;
    uint64_t wireDigest_;
};
