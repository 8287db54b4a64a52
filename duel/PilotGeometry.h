#pragma once

#include <optional>

// The computer pilot's arithmetic, kept apart from its choices so that each
// step can be checked on its own: distances and bearings on the wrapping
// arena, when a bullet meets a moving target, and how far a ship still turns
// once it lets go of a turn. Positions are arena pixels, angles degrees
// (0 along +x, clockwise on screen), times seconds.
namespace pilot {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// The shortest offset from `from` to `to` on the arena, whose opposite edges
// meet: each component lies within half the arena's width or height.
Vec2 wrappedOffset(Vec2 from, Vec2 to);

// The turn from one heading to another, the short way round: -180..180.
float angleDifference(float from, float to);

// The bearing of an offset, in degrees.
float bearing(Vec2 offset);

// When a bullet fired now meets a target `offset` away that moves with
// `targetVelocity`: the bullet starts `muzzle` pixels out along the aim and
// flies at `bulletSpeed` in a straight line, so it meets the target where
// |offset + targetVelocity t| = muzzle + bulletSpeed t. The earliest such
// t >= 0, or none when there is none within maxTime.
std::optional<float> interceptTime(Vec2 offset, Vec2 targetVelocity, float muzzle, float bulletSpeed, float maxTime);

// A shot that can hit: when it meets the target and the offset from the
// shooter to the meeting point (so its bearing is where to aim).
struct Intercept {
    float time = 0.0f;
    Vec2 aimOffset;
};

// The shot that meets the target first among the target's images across the
// arena's edges (a bullet wraps as the target does, so an image on the far
// side may be reached sooner than the nearest one when the target moves
// towards it), within the bullet's lifetime.
std::optional<Intercept> earliestIntercept(Vec2 shooter, Vec2 target, Vec2 targetVelocity, float muzzle,
                                           float bulletSpeed, float lifetime);

// When two circles whose centres are `offset` apart, closing with the
// relative velocity `velocity` (of the other one against this one), first
// touch: |offset + velocity t| = radius. Zero when they already overlap,
// none when they never touch within maxTime. The nearest image only: whatever
// matters this soon is nearer than half the arena.
std::optional<float> timeToContact(Vec2 offset, Vec2 velocity, float radius, float maxTime);

// The angle a ship still turns after this frame when nothing is held: its
// rotation speed (degrees per second) decays by the ship's friction each
// frame and every frame moves it by speed * dt, so the whole coast sums to
// speed / friction, whatever the frame time.
float coastAngle(float rotationSpeed);

// Where the ship's heading comes to rest if it turns this frame in `turn`
// (-1 left, 0 none, +1 right) and holds nothing afterwards, played out as the
// ship does it: a frame moves the heading by the rotation speed first, then
// caps and damps the speed (not in a frame after one that turned), then adds
// the turn; the frame after a turn therefore still moves undamped.
float restingHeading(float heading, float rotationSpeed, float dt, int turn, bool turnedLastFrame);

// The turn to hold this frame to bring the heading to rest on `aim`: the one
// of left, none and right whose resting heading lands nearest to it. Letting
// go is kept unless a turn lands closer by more than `slack` degrees, so a
// ship on its aim stays still instead of nudging back and forth.
int turnToward(float heading, float rotationSpeed, float aim, float dt, bool turnedLastFrame, float slack = 0.5f);

} // namespace pilot
