#pragma once

#include <string>

#include "core/ScreenMessage.h"
#include "core/TextCursor.h"
#include "platform/Font.h"
#include "render/Colour.h"

// Text in the font it is given (the game's, loaded once by the app), queued
// like every other drawing. Each line of a text is aligned on its own at x;
// "\n" moves down a line plus extraSpacing.
namespace render {

void printLeft(const platform::Font& font, int x, int y, const std::string& text, int extraSpacing = 1,
               Colour colour = white);
void printCenter(const platform::Font& font, int x, int y, const std::string& text, int extraSpacing = 1,
                 Colour colour = white);
void printRight(const platform::Font& font, int x, int y, const std::string& text, int extraSpacing = 1,
                Colour colour = white);

// The thin red line under a heading or the chosen menu entry, from (x, y) to
// (x + width, y).
void underline(float x, float y, float width);

// The message centred at its place, unless it has expired.
void drawMessage(const ScreenMessage& message, const platform::Font& font);

// A bar one line of the font high, with its left edge at x and its top at the
// line's top y; red while it shows a refusal, nothing while off.
void drawCursor(const TextCursor& cursor, const platform::Font& font, int x, int y);

} // namespace render
