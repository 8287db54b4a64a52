#pragma once

#include <string>

#include "render/Colour.h"

// Text in the game's font, queued like every other drawing. Each line of a
// text is aligned on its own at x; "\n" moves down a line plus extraSpacing.
namespace render {

void printLeft(int x, int y, const std::string& text, int extraSpacing = 1, Colour colour = white);
void printCenter(int x, int y, const std::string& text, int extraSpacing = 1, Colour colour = white);
void printRight(int x, int y, const std::string& text, int extraSpacing = 1, Colour colour = white);

// The thin red line under a heading or the chosen menu entry, from (x, y) to
// (x + width, y).
void underline(float x, float y, float width);

} // namespace render
