#pragma once

#include <cstdint>
#include <string>

#include "platform/Font.h"
#include "platform/Sprite.h"
#include "view/WorldPictures.h"

// The heads-up display of the single-player game: the status lines in the
// top-left corner and the rows of spare-ship and accuracy-round icons in the
// top-right corner, and the ship's shield and ammunition gauges along the
// bottom. The session draws the rest of its screen itself. Layout is kept in small pure functions so it can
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
void drawAccuracyIcons(int count, const view::WorldPictures& pictures);

// The spare ships, at the very top.
void drawLifeIcons(int count, const view::WorldPictures& pictures);

// The shield gauge in the bottom-left corner and the ammunition gauge in the
// bottom-right, each filled to its level (not clamped), with their labels.
void drawGauges(float shields, float ammo, const view::WorldPictures& pictures, const platform::Font& font);

} // namespace hud
