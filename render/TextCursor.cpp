/*
 * Blinks the typing bar from summed frame times and turns it red for a while after a refused key.
 */
#include "render/TextCursor.h"

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "render/Canvas.h"

namespace {

constexpr float barWidth = 2.0f;
constexpr float barInset = 3.0f; // from the top and bottom of the line
constexpr render::Colour refusalColour{1.0f, 0.25f, 0.2f, 1.0f};

} // namespace

void TextCursor::advance(float dt)
{
    time_ += dt;
    // Stops at zero, so a long frame leaves no negative remainder.
    refusalLeft_ = std::max(0.0f, refusalLeft_ - dt);
}

void TextCursor::refuse()
{
    show();
    refusalLeft_ = refusalSeconds;
}

// With half-second blinks, time 1.2 leaves 0.2 and shows the bar, while 0.7 hides it; a refusal
// overrides the blink.
bool TextCursor::isOn() const { return showsRefusal() || std::fmod(time_, 2.0f * blinkSeconds) < blinkSeconds; }

void TextCursor::draw(int x, int y) const
{
    if (!isOn())
        return;
    const float left = float(x) + barWidth / 2.0f;
    const float top = float(y) + barInset;
    const float bottom = float(y + gameFont->lineHeight()) - barInset;
    const render::Colour colour = showsRefusal() ? refusalColour : render::white;
    render::lineLoop({{left, top}, {left, bottom}}, render::screenFrame(), colour, barWidth);
}
