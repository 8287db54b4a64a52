/*
 * Queues text and thin bars in screen pixels. The print functions differ only in the alignment
 * they hand to the canvas's text(), while the underline and the cursor are two-point loops sent to
 * lineLoop(). Nothing is kept between calls, so expiry and blinking are asked of the message and
 * the cursor on each draw.
 */
#include "render/Text.h"

#include "render/Canvas.h"

namespace render {

namespace {

constexpr float cursorWidth = 2.0f;
constexpr float cursorInset = 3.0f; // from the top and bottom of the line
constexpr Colour refusalColour{1.0f, 0.25f, 0.2f, 1.0f};

} // namespace

// The string is called line here because a parameter named text would hide the canvas function
// called below.
void printLeft(const platform::Font& font, int x, int y, const std::string& line, int extraSpacing, Colour colour)
{
    text(font, platform::Align::Left, x, y, line, extraSpacing, colour);
}

void printCenter(const platform::Font& font, int x, int y, const std::string& line, int extraSpacing, Colour colour)
{
    text(font, platform::Align::Center, x, y, line, extraSpacing, colour);
}

void printRight(const platform::Font& font, int x, int y, const std::string& line, int extraSpacing, Colour colour)
{
    text(font, platform::Align::Right, x, y, line, extraSpacing, colour);
}

// Drawn as a closed outline of two points, so the line is laid down twice: there
// and back.
void underline(float x, float y, float width)
{
    lineLoop({{x, y}, {x + width, y}}, screenFrame(), {1, 0, 0, 0.8f}, 1.0f);
}

void drawMessage(const ScreenMessage& message, const platform::Font& font)
{
    if (!message.isExpired())
        text(font, platform::Align::Center, message.x, message.y, message.text(), 1, white);
}

void drawCursor(const TextCursor& cursor, const platform::Font& font, int x, int y)
{
    if (!cursor.isOn())
        return;
    // Half the width moves the line's middle, so the bar's left edge falls on x: for x = 100 the
    // middle is 101.
    const float left = float(x) + cursorWidth / 2.0f;
    const float top = float(y) + cursorInset;
    const float bottom = float(y + font.lineHeight()) - cursorInset;
    const Colour colour = cursor.showsRefusal() ? refusalColour : white;
    lineLoop({{left, top}, {left, bottom}}, screenFrame(), colour, cursorWidth);
}

} // namespace render
