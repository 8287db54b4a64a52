#include "core/TextCursor.h"

#include <algorithm>
#include <cmath>

void TextCursor::advance(float dt)
{
    time_ += dt;
    refusalLeft_ = std::max(0.0f, refusalLeft_ - dt);
}

void TextCursor::refuse()
{
    show();
    refusalLeft_ = refusalSeconds;
}

// A refusal overrides blinking. Otherwise time 0.7 is off, and 1.2 wraps to 0.2, which is on.
bool TextCursor::isOn() const { return showsRefusal() || std::fmod(time_, 2.0f * blinkSeconds) < blinkSeconds; }
