#pragma once

// One painter per texture. Each fills a blank (transparent) square canvas; the
// canvas size is chosen by the caller in main.cpp.

#include <cstdint>

#include "Paint.h"

namespace art {

// Rocks.cpp
void paintAsteroid(Canvas& canvas, uint32_t seed);
void paintFragment(Canvas& canvas, int variant);

// Craft.cpp
void paintShip(Canvas& canvas);
void paintShipThrust(Canvas& canvas);
void paintShield(Canvas& canvas);
void paintUfo(Canvas& canvas);
void paintIcon(Canvas& canvas);

// Glows.cpp
void paintBullet(Canvas& canvas);
void paintBulletParticle(Canvas& canvas);
void paintExhaustParticle(Canvas& canvas);
void paintPowerup(Canvas& canvas);
void paintAccuracy(Canvas& canvas);
void paintNebula(Canvas& canvas, int variant);

// Hud.cpp
void paintHudCurve(Canvas& canvas);
void paintHudCurveMask(Canvas& canvas);

// Menu.cpp
void paintMenuHeader(Canvas& canvas);
void paintMenuCurve(Canvas& canvas);

} // namespace art
