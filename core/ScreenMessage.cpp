#include "core/ScreenMessage.h"

#include "core/Globals.h"

void ScreenMessage::setText(const std::string& newText)
{
    text_ = newText;
    persistent = false;
}

void ScreenMessage::update(float dt) { timeLeft -= dt; }

bool ScreenMessage::isExpired() const { return !persistent && timeLeft < 0.0f; }

void ScreenMessage::draw() const
{
    if (!isExpired())
        gameFont->printCenter(x, y, text_, 1);
}
