#include "duel/ComputerPilot.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "core/GameMath.h"
#include "duel/PilotGeometry.h"
#include "world/Bullet.h"
#include "world/Ship.h"

namespace {

using pilot::Vec2;

constexpr float dodgeMargin = 10.0f;      // pixels of room wanted beyond touching
constexpr float escapeThrustCone = 70.0f; // degrees off the escape heading at which thrust still helps
constexpr float approachCone = 20.0f;     // degrees off the target at which it closes in
constexpr float approachSpeed = 100.0f;   // pixels per second it closes in at most

Vec2 positionOf(float x, float y) { return {x, y}; }
Vec2 velocityOf(const PolarVector& velocity) { return {velocity.xComponent(), velocity.yComponent()}; }

} // namespace

ComputerPilot::Traits ComputerPilot::traitsOf(Skill skill)
{
    switch (skill) {
    case Skill::Easy:
        return {0.45f, 0.2f, 8.0f, false, 0.0f, false, 8.0f, 0.6f, 0.3f};
    case Skill::Normal:
        return {0.25f, 0.1f, 3.5f, true, 0.9f, false, 3.0f, 0.35f, 0.2f};
    case Skill::Hard:
    default:
        return {0.12f, 0.05f, 1.0f, true, 2.0f, true, 1.5f, 0.2f, 0.1f};
    }
}

ComputerPilot::ComputerPilot(Skill skill, uint64_t seed) : skill_(skill), traits_(traitsOf(skill)), rng_(seed) {}

ShipCommand ComputerPilot::decide(const PilotView& view, float dt)
{
    clock_ += dt;
    sinceShot_ += dt;
    ShipCommand command;
    if (!view.own.alive) {
        // Back in play it takes a reaction time to find its bearings.
        plan_ = Plan();
        nextLook_ = clock_ + traits_.reactionSeconds;
        turnedLastFrame_ = aimedLastFrame_ = false;
        return command;
    }
    bool looked = false;
    if (clock_ >= nextLook_) {
        look(view);
        nextLook_ = clock_ + traits_.reactionSeconds + rng_.uniform(0.0f, traits_.reactionJitter);
        looked = true;
    }

    const float heading = view.own.angle;
    float wanted = pilot::restingHeading(heading, view.own.rotationSpeed, dt, 0, turnedLastFrame_);
    Aim aim;
    if (plan_.hasTarget) {
        aim = aimNow(view);
        // A new look or a new aim error moves the aim at a stroke; that is no
        // swing to follow, so the swing is measured without the error and
        // not across a look.
        const float trueAim = aim.heading - plan_.aimError;
        if (aimedLastFrame_ && !looked && dt > 0.0f)
            aimSwing_ = pilot::angleDifference(lastAim_, trueAim) / dt;
        else if (!aimedLastFrame_)
            aimSwing_ = 0.0f;
        lastAim_ = trueAim;
    }
    aimedLastFrame_ = plan_.hasTarget;

    if (plan_.dodging) {
        wanted = plan_.escapeHeading;
        command.thrust = std::abs(pilot::angleDifference(heading, wanted)) < escapeThrustCone;
    } else if (plan_.hasTarget) {
        // Aim where the aim will be once the ship has coasted to rest.
        wanted = aim.heading + aimSwing_ / Ship::rotationFriction;
        command.thrust = !aim.inRange && std::abs(pilot::angleDifference(heading, aim.heading)) < approachCone &&
                         view.own.velocity.magnitude < approachSpeed;
    }

    const int turn = pilot::turnToward(heading, view.own.rotationSpeed, wanted, dt, turnedLastFrame_);
    command.turnLeft = turn < 0;
    command.turnRight = turn > 0;
    turnedLastFrame_ = turn != 0;

    // Fire along the heading this frame will leave the nose at.
    const float nose = heading + view.own.rotationSpeed * dt;
    if (plan_.hasTarget && aim.inRange && view.own.ammo >= traits_.ammoReserve && sinceShot_ >= traits_.fireInterval &&
        std::abs(pilot::angleDifference(nose, aim.heading)) <= traits_.fireTolerance) {
        command.fire = true;
        sinceShot_ = 0.0f;
        plan_.aimError = rng_.uniform(-traits_.aimError, traits_.aimError);
    }
    return command;
}

void ComputerPilot::look(const PilotView& view)
{
    // A target found afresh gets an aim error; afterwards each shot draws the
    // next one, so the pilot holds still on a still target between shots.
    if (view.other.alive && !plan_.hasTarget)
        plan_.aimError = rng_.uniform(-traits_.aimError, traits_.aimError);
    plan_.hasTarget = view.other.alive;
    plan_.targetX = view.other.x;
    plan_.targetY = view.other.y;
    plan_.targetVelocity = view.other.velocity;
    plan_.seenAt = clock_;
    planDodge(view);
}

ComputerPilot::Aim ComputerPilot::aimNow(const PilotView& view) const
{
    const Vec2 own = positionOf(view.own.x, view.own.y);
    Vec2 target = positionOf(plan_.targetX, plan_.targetY);
    // Without a lead the target is taken as standing where it was seen.
    const Vec2 targetVelocity = traits_.leads ? velocityOf(plan_.targetVelocity) : Vec2{};
    const float since = clock_ - plan_.seenAt;
    target.x += targetVelocity.x * since;
    target.y += targetVelocity.y * since;
    // A bullet takes the shooter's speed, not its direction.
    const float bulletSpeed = view.own.velocity.magnitude + Bullet::muzzleSpeed;
    const auto shot = pilot::earliestIntercept(own, target, targetVelocity, Bullet::muzzleOffset, bulletSpeed,
                                               Bullet::lifetime);
    Aim aim;
    aim.inRange = shot.has_value();
    aim.heading = pilot::bearing(shot ? shot->aimOffset : pilot::wrappedOffset(own, target)) + plan_.aimError;
    return aim;
}

void ComputerPilot::planDodge(const PilotView& view)
{
    plan_.dodging = false;
    if (traits_.dodgeHorizon <= 0.0f)
        return;
    const Vec2 own = positionOf(view.own.x, view.own.y);
    const Vec2 ownVelocity = velocityOf(view.own.velocity);
    float soonest = traits_.dodgeHorizon;
    Vec2 threatOffset, threatVelocity;
    const auto consider = [&](float x, float y, const PolarVector& velocity, float radius) {
        const Vec2 offset = pilot::wrappedOffset(own, positionOf(x, y));
        const Vec2 moving = velocityOf(velocity);
        const Vec2 closing{moving.x - ownVelocity.x, moving.y - ownVelocity.y};
        const auto contact = pilot::timeToContact(offset, closing, radius + Ship::collisionRadius + dodgeMargin,
                                                  soonest);
        if (contact && *contact < soonest) {
            soonest = *contact;
            threatOffset = offset;
            threatVelocity = closing;
            plan_.dodging = true;
        }
    };
    for (const PilotView::Rock& rock : view.asteroids)
        consider(rock.x, rock.y, rock.velocity, rock.radius);
    if (traits_.dodgesShots) {
        for (const PilotView::Shot& shot : view.bullets)
            consider(shot.x, shot.y, shot.velocity, Bullet::collisionRadius);
    }
    if (!plan_.dodging)
        return;

    // Away from where the threat passes nearest; straight across its path,
    // to whichever side needs the smaller turn, when it comes head on.
    const float speedSquared = threatVelocity.x * threatVelocity.x + threatVelocity.y * threatVelocity.y;
    const float closest = speedSquared > 0.0f
                              ? std::max(0.0f,
                                         -(threatOffset.x * threatVelocity.x + threatOffset.y * threatVelocity.y) /
                                             speedSquared)
                              : 0.0f;
    const Vec2 passing{threatOffset.x + threatVelocity.x * closest, threatOffset.y + threatVelocity.y * closest};
    if (gameMath::hypot(passing.x, passing.y) > 1.0f) {
        plan_.escapeHeading = pilot::bearing({-passing.x, -passing.y});
        return;
    }
    const float across = pilot::bearing(threatVelocity) + 90.0f;
    plan_.escapeHeading = std::abs(pilot::angleDifference(view.own.angle, across)) <= 90.0f ? across : across + 180.0f;
}
