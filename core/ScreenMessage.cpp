#include "core/ScreenMessage.h"

void ScreenMessage::setText(const std::string& newText)
{
    text_ = newText;
    // New text drops persistence, so an owner wanting it sets persistent after this call.
    persistent = false;
}

void ScreenMessage::update(float dt) { timeLeft -= dt; }

bool ScreenMessage::isExpired() const { return !persistent && timeLeft < 0.0f; }
