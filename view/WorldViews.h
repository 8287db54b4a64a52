#pragma once

#include "platform/Sprite.h"
#include "render/Colour.h"
#include "render/Transform.h"
#include "view/ViewFlags.h"
#include "view/WorldPictures.h"
#include "world/Asteroid.h"
#include "world/AsteroidCollection.h"
#include "world/Bullet.h"
#include "world/GameObject.h"
#include "world/PowerUp.h"
#include "world/Ship.h"
#include "world/UFO.h"

// How the world's objects look. Each view is given the object as it stands,
// the pictures and what the player chose to see; drawing changes nothing of
// the world.
namespace view {

// The picture as a square of halfSize about the object, turned by its angle
// (plus 90: the pictures point up), and its copies across the edges that
// square straddles (up to four in a corner), each with its outline when the
// flags show them. A dead object's sprite is not drawn: callers check.
void drawWrapped(const GameObject& object, const platform::Sprite& picture, float halfSize, render::Colour colour,
                 render::Blend blend, const ViewFlags& flags);
// The same at the object's own half size.
void drawWrapped(const GameObject& object, const platform::Sprite& picture, const ViewFlags& flags,
                 render::Colour colour = render::white, render::Blend blend = render::Blend::Over);

// The collision circle and the drawn sprite square for copy k of a sprite, in
// the copy's frame, when the flags show outlines.
void drawBounds(const CollisionCircle& circle, float squareHalfSize, const render::Transform& frame, int copyIndex,
                const ViewFlags& flags);

// The rock while it is alive, then its fragments.
void drawAsteroid(const Asteroid& asteroid, const WorldPictures& pictures, const ViewFlags& flags);
// The star field, then every asteroid, newest first.
void drawAsteroids(const AsteroidCollection& field, const WorldPictures& pictures, const ViewFlags& flags);
// The bolt in the shooter's tint while it flies, then its trail.
void drawBullet(const Bullet& bullet, const WorldPictures& pictures, const ViewFlags& flags,
                render::Colour tint = render::white);
// Bullets, exhaust, then while alive the hull, the fading flame and the
// shield glow; last the break-up fragments. The gauges are the HUD's.
void drawShip(const Ship& ship, const WorldPictures& pictures, const ViewFlags& flags);
// The pick-up and its ring of sparks while shown; the bomb's fragments.
void drawPowerUp(const Special& special, const WorldPictures& pictures, const ViewFlags& flags);
// The craft and its bullets in red while it flies; once gone, what is left of
// it in the bullets' own colours.
void drawUfo(const UFO& ufo, const WorldPictures& pictures, const ViewFlags& flags);

} // namespace view
