/*
 * Turns a circle of menu entries by small steps that slow down. A reset or an accepted Up or Down
 * sets a target angle and a speed; update() then lays out the entries and moves the angle until
 * the speed is exactly 0, which is what lets the next key in.
 */
#include "menus/MenuRing.h"

#include <cmath>

#include "core/Angles.h"
#include "core/GameMath.h"

#include "core/SoundEvents.h"

namespace {

constexpr float openingAngle = -0.951204419f;
constexpr float openingSpeed = 0.0285f;
constexpr float stepAngle = 0.13962634f; // 8 degrees
constexpr float stepSpeed = 0.010888889f;
constexpr float deceleration = 0.00044444442f;

} // namespace

void MenuRing::reset(MenuItemList& items)
{
    ringSpeed = openingSpeed;
    items.selected = 0;
    ringAngle = openingAngle;
    targetAngle = 0.0f;
}

void MenuRing::update(MenuItemList& items)
{
    if (ringSpeed == 0.0f)
        return;
    for (int i = 0; i < items.size; ++i) {
        MenuItem* item = items[i];
        if (!item)
            continue;
        item->x = gameMath::cos(item->angle * degreesToRadians + ringAngle) * radius + centreX;
        item->y = gameMath::sin(item->angle * degreesToRadians + ringAngle) * radius + centreY;
    }
    // A one-entry turn adds 0.01089, then 0.01044 and so on; after 25 frames the speed falls below
    // 0 with 0.1389 of the 0.1396 radians covered.
    if (ringAngle > targetAngle) {
        ringAngle -= ringSpeed;
        ringSpeed -= deceleration;
        if (ringAngle < targetAngle) {
            ringAngle = targetAngle;
            ringSpeed = 0.0f;
        }
    } else if (ringAngle < targetAngle) {
        ringAngle += ringSpeed;
        ringSpeed -= deceleration;
        if (ringAngle > targetAngle) {
            ringAngle = targetAngle;
            ringSpeed = 0.0f;
        }
    }
    if (ringSpeed < 0.0f)
        ringSpeed = 0.0f;
}

void MenuRing::stepUp(MenuItemList& items)
{
    if (items.selected > 0 && atRest()) {
        items.selected -= 1;
        sounds::play(platform::Sound::MenuMove);
        targetAngle = ringAngle + stepAngle;
        ringSpeed = stepSpeed;
    }
}

void MenuRing::stepDown(MenuItemList& items)
{
    // Entry angles grow with the index, so stepping on turns the ring back: at -8 degrees the
    // entry fixed at 8 lies at 0, the rightmost point.
    if (items.selected < items.size - 1 && atRest()) {
        items.selected += 1;
        sounds::play(platform::Sound::MenuMove);
        targetAngle = ringAngle - stepAngle;
        ringSpeed = stepSpeed;
    }
}
