#include "render/Text.h"

#include "core/Globals.h"
#include "render/Canvas.h"

namespace render {

void printLeft(int x, int y, const std::string& line, int extraSpacing, Colour colour)
{
    text(*gameFont, platform::Align::Left, x, y, line, extraSpacing, colour);
}

void printCenter(int x, int y, const std::string& line, int extraSpacing, Colour colour)
{
    text(*gameFont, platform::Align::Center, x, y, line, extraSpacing, colour);
}

void printRight(int x, int y, const std::string& line, int extraSpacing, Colour colour)
{
    text(*gameFont, platform::Align::Right, x, y, line, extraSpacing, colour);
}

// Drawn as a closed outline of two points, so the line is laid down twice: there
// and back.
void underline(float x, float y, float width)
{
    lineLoop({{x, y}, {x + width, y}}, screenFrame(), {1, 0, 0, 0.8f}, 1.0f);
}

} // namespace render
