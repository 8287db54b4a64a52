#pragma once

#include <cstdint>
#include <string>

#include "platform/Sprite.h"

// The heads-up display of the single-player game: the status lines in the
// top-left corner and the rows of spare-ship and accuracy-round icons in the
// top-right corner. The session draws the rest of its screen itself; the
// gauges belong to the ship. Layout is kept in small pure functions so it can
// be checked without drawing.
namespace hud {

constexpr int iconSize = 45;
constexpr float iconRowRight = 1019.0f; // right edge of the first icon of a row
constexpr float iconSpacing = 60.0f;
constexpr float iconRowReach = 250.0f; // a row never runs further left than this

// "Korvane", the level and the score, one per line, and the frame rate when shown.
std::string statusText(int32_t level, int32_t score, bool showFps, int32_t fps);

// Distance between neighbouring icons of a row of count icons: 60 px, or closer
// when the row would otherwise reach more than 250 px to the left.
float iconStep(int count);

// Right edge of icon index (0 = the rightmost) in a row of count icons.
float iconRightEdge(int index, int count);

// One row of count mirrored icons between the rows top and bottom.
void drawIconRow(const platform::Sprite& picture, int count, float top, float bottom);

// The accuracy rounds won, under the spare ships.
void drawAccuracyIcons(int count);

// The spare ships, at the very top.
void drawLifeIcons(int count);

} // namespace hud
