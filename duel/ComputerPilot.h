#pragma once

#include <cstdint>
#include <vector>

#include "core/PolarVector.h"
#include "core/Rng.h"
#include "core/ShipCommand.h"

// What one side's duel screen holds, as its pilot sees it in a frame: its own
// ship, the other ship as last reported, the rocks and the other side's
// bullets. Positions are arena pixels, angles degrees, speeds per second.
struct PilotView {
    struct OwnShip {
        float x = 0.0f;
        float y = 0.0f;
        PolarVector velocity;
        float angle = 0.0f;
        float rotationSpeed = 0.0f;
        bool alive = false;
        float ammo = 0.0f;
    };
    struct OtherShip {
        float x = 0.0f;
        float y = 0.0f;
        PolarVector velocity;
        float angle = 0.0f;
        bool alive = false;
    };
    struct Rock {
        float x = 0.0f;
        float y = 0.0f;
        PolarVector velocity;
        float radius = 0.0f;
    };
    struct Shot {
        float x = 0.0f;
        float y = 0.0f;
        PolarVector velocity;
    };

    OwnShip own;
    OtherShip other;
    std::vector<Rock> asteroids;
    std::vector<Shot> bullets; // the other side's
};

// A duel opponent flown by the game: every frame it answers what it sees with
// the command a player would give. It looks at the arena only now and then
// (its reaction time): at a look it takes in the other ship's place and motion
// and what it must get out of the way of. Between looks it carries the seen
// ship on and works out, from its own ship as it is, where to aim (with an
// error of its skill drawn for each shot), whether a shot can reach, and which
// way to turn, letting go of a turn early so the ship coasts onto the aim. Its
// only chance is its own generator, seeded at construction, so a seed and the
// same views give the same commands.
class ComputerPilot {
public:
    enum class Skill { Easy, Normal, Hard };

    // What a skill means.
    struct Traits {
        float reactionSeconds; // between looks
        float reactionJitter;  // each look comes up to this much later still
        float aimError;        // degrees either way, drawn for each shot
        bool leads;            // aims where the shot meets the target, not where it is
        float dodgeHorizon;    // seconds: a collision sooner than this is dodged; 0 never
        bool dodgesShots;      // the other side's bullets as well as the rocks
        float fireTolerance;   // degrees off the aim at which it still fires
        float fireInterval;    // seconds between its shots
        float ammoReserve;     // holds fire below this much ammunition
    };
    static Traits traitsOf(Skill skill);

    ComputerPilot(Skill skill, uint64_t seed);

    ShipCommand decide(const PilotView& view, float dt);

    Skill skill() const { return skill_; }

private:
    struct Plan {
        // The other ship as seen at the last look; between looks the pilot
        // carries it on along the velocity it saw, if it leads at all.
        bool hasTarget = false;
        float targetX = 0.0f;
        float targetY = 0.0f;
        PolarVector targetVelocity;
        float seenAt = 0.0f;
        float aimError = 0.0f; // degrees, drawn for each shot
        bool dodging = false;
        float escapeHeading = 0.0f;
    };
    // Where to point this frame, from the plan and the ship as it is now.
    struct Aim {
        bool inRange = false; // a shot fired along heading meets the target within its lifetime
        float heading = 0.0f;
    };

    void look(const PilotView& view);
    void planDodge(const PilotView& view);
    Aim aimNow(const PilotView& view) const;

    Skill skill_;
    Traits traits_;
    Rng rng_;
    Plan plan_;
    float clock_ = 0.0f;    // seconds of decisions so far
    float nextLook_ = 0.0f; // when the next look is due
    float sinceShot_ = 1e9f;
    bool turnedLastFrame_ = false;
    // How fast the aim swings, so that the turn keeps up with a crossing
    // target instead of stopping where it was.
    bool aimedLastFrame_ = false;
    float lastAim_ = 0.0f;
    float aimSwing_ = 0.0f; // degrees per second
};
