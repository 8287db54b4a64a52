/*
 * Answers a pilot's aiming, collision and steering questions on a wrapping arena with functions
 * that keep no state. Bullet and contact timing both reduce to a quadratic in time, which
 * earliestRoot solves; earliestIntercept repeats it for the target's images across the edges and
 * keeps the soonest. Steering plays the ship's rotation forward one or two frames, adds the
 * closed-form coast, and turnToward compares the three resulting headings with the aim.
 */
#include "duel/PilotGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "core/Arena.h"
#include "core/GameMath.h"
#include "world/Ship.h"

namespace pilot {

namespace {

// One axis of the shortest offset on a circle of the given length.
float wrappedAxis(float delta, float length)
{
    // fmod leaves a value shorter than one length and keeps its sign, so a single correction is
    // enough: on a length of 800, 1500 becomes 700 and then -100.
    delta = std::fmod(delta, length);
    if (delta > length / 2.0f)
        delta -= length;
    else if (delta < -length / 2.0f)
        delta += length;
    return delta;
}

// The smallest root t of a t^2 + b t + c = 0 in 0..maxTime, for c > 0 (the
// two things start apart), worked in double so that near-tangent shots keep
// their roots.
std::optional<float> earliestRoot(double a, double b, double c, float maxTime)
{
    constexpr double flat = 1e-9;
    if (std::abs(a) < flat) {
        if (b >= 0.0)
            return std::nullopt; // never closer than at the start
        // With c > 0 and b < 0 this is positive, so only the upper limit needs a test.
        const double t = -c / b;
        return t <= maxTime ? std::optional<float>(static_cast<float>(t)) : std::nullopt;
    }
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return std::nullopt;
    const double root = std::sqrt(discriminant);
    double first = (-b - root) / (2.0 * a);
    double second = (-b + root) / (2.0 * a);
    // A negative a, when the bullet is faster than the target, reverses the two roots; the loop
    // below relies on ascending order.
    if (first > second)
        std::swap(first, second);
    for (const double t : {first, second}) {
        if (t >= 0.0 && t <= maxTime)
            return static_cast<float>(t);
    }
    return std::nullopt;
}

} // namespace

Vec2 wrappedOffset(Vec2 from, Vec2 to)
{
    return {wrappedAxis(to.x - from.x, arenaWidth), wrappedAxis(to.y - from.y, arenaHeight)};
}

float angleDifference(float from, float to)
{
    // From 350 to 10 gives -340, then 20; exactly half a turn comes out as 180, never -180.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180.0f)
        turn -= 360.0f;
    else if (turn <= -180.0f)
        turn += 360.0f;
    return turn;
}

float bearing(Vec2 offset) { return gameMath::atan2(offset.y, offset.x) * radiansToDegrees; }

std::optional<float> interceptTime(Vec2 offset, Vec2 targetVelocity, float muzzle, float bulletSpeed, float maxTime)
{
    const double dx = offset.x, dy = offset.y, vx = targetVelocity.x, vy = targetVelocity.y;
    const double m = muzzle, s = bulletSpeed;
    const double c = dx * dx + dy * dy - m * m;
    if (c <= 0.0)
        return 0.0f; // already within the muzzle's reach
    // Squaring both sides of the meeting condition gives these terms. With offset (100, 0), a
    // still target, muzzle 20 and speed 40, a and b are -1600 and c is 9600, so the roots are -3
    // and 2, and 20 + 40 * 2 = 100.
    const double a = vx * vx + vy * vy - s * s;
    const double b = 2.0 * (dx * vx + dy * vy - m * s);
    return earliestRoot(a, b, c, maxTime);
}

std::optional<Intercept> earliestIntercept(Vec2 shooter, Vec2 target, Vec2 targetVelocity, float muzzle,
                                           float bulletSpeed, float lifetime)
{
    const Vec2 nearest = wrappedOffset(shooter, target);
    std::optional<Intercept> best;
    for (int across = -1; across <= 1; ++across) {
        for (int down = -1; down <= 1; ++down) {
            const Vec2 image{nearest.x + static_cast<float>(across) * arenaWidth,
                             nearest.y + static_cast<float>(down) * arenaHeight};
            const auto time = interceptTime(image, targetVelocity, muzzle, bulletSpeed, lifetime);
            if (!time || (best && *time >= best->time))
                continue;
            // The offset is left unwrapped, so its bearing may lead across an edge.
            best = Intercept{*time, {image.x + targetVelocity.x * *time, image.y + targetVelocity.y * *time}};
        }
    }
    return best;
}

std::optional<float> timeToContact(Vec2 offset, Vec2 velocity, float radius, float maxTime)
{
    const double dx = offset.x, dy = offset.y, vx = velocity.x, vy = velocity.y;
    const double c = dx * dx + dy * dy - static_cast<double>(radius) * radius;
    if (c <= 0.0)
        return 0.0f;
    return earliestRoot(vx * vx + vy * vy, 2.0 * (dx * vx + dy * vy), c, maxTime);
}

float coastAngle(float rotationSpeed) { return rotationSpeed / Ship::rotationFriction; }

float restingHeading(float heading, float rotationSpeed, float dt, int turn, bool turnedLastFrame)
{
    const auto cap = [](float speed) { return std::clamp(speed, -Ship::maxRotationSpeed, Ship::maxRotationSpeed); };
    // This frame, as the ship plays it.
    heading += rotationSpeed * dt;
    rotationSpeed = cap(rotationSpeed);
    if (!turnedLastFrame)
        rotationSpeed *= 1.0f - Ship::rotationFriction * dt;
    // Added after the cap, so the speed may pass the limit for one frame; the cap below catches
    // it.
    rotationSpeed += static_cast<float>(turn) * Ship::turnRate * dt;
    // The frame after a turn moves at the full speed before damping starts.
    if (turn != 0) {
        heading += rotationSpeed * dt;
        rotationSpeed = cap(rotationSpeed);
    }
    return heading + coastAngle(rotationSpeed);
}

int turnToward(float heading, float rotationSpeed, float aim, float dt, bool turnedLastFrame, float slack)
{
    const auto miss = [&](int turn) {
        return std::abs(angleDifference(restingHeading(heading, rotationSpeed, dt, turn, turnedLastFrame), aim));
    };
    const float still = miss(0);
    const float left = miss(-1);
    const float right = miss(1);
    // With misses of 3 for none and 2.7 for left, the default slack of 0.5 keeps the turn
    // released, since 2.7 is not below 2.5.
    if (std::min(left, right) >= still - slack)
        return 0;
    return left < right ? -1 : 1;
}

} // namespace pilot
