#pragma once

#include "core/Arena.h"
#include "menus/MenuItemList.h"

// The turning ring that both menus put their entries on: entries sit at fixed
// angles on a large circle, and Up and Down turn the circle by one entry so
// that the chosen one comes to its rightmost point. The motion advances by
// fixed amounts per nominal 10 ms frame (its owner counts them with
// NominalFrames) and decelerates, so a turn usually stops a little short of
// its target; the next turn starts from where it stopped.
class MenuRing {
public:
    // The opening swing, with the first entry selected.
    void reset(MenuItemList& items);

    // Lays the entries out from the current angle, then moves one nominal frame on.
    void update(MenuItemList& items);

    // Turns one entry back (Up) or on (Down), when at rest and not at the end.
    void stepUp(MenuItemList& items);
    void stepDown(MenuItemList& items);

    bool atRest() const { return ringSpeed == 0.0f; }

    float centreX = 341.0f;
    float centreY = arenaHalfHeight;
    float radius = 300.0f;
    float ringAngle = 0.0f;   // radians
    float targetAngle = 0.0f; // radians
    float ringSpeed = 0.0f;   // radians per nominal frame; exactly 0 when at rest
};
