#include "render/TextCursor.h"

#include <cmath>

#include "core/Globals.h"
#include "render/Canvas.h"

namespace {

constexpr float barWidth = 2.0f;
constexpr float barInset = 3.0f; // from the top and bottom of the line

} // namespace

bool TextCursor::isOn() const { return std::fmod(time_, 2.0f * blinkSeconds) < blinkSeconds; }

void TextCursor::draw(int x, int y) const
{
    if (!isOn())
        return;
    const float left = float(x) + barWidth / 2.0f;
    const float top = float(y) + barInset;
    const float bottom = float(y + gameFont->lineHeight()) - barInset;
    render::lineLoop({{left, top}, {left, bottom}}, render::screenFrame(), render::white, barWidth);
}
