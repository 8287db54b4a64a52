/*
 * Counts a message's time down frame by frame and draws it centred until that time drops below
 * zero; a persistent one never expires.
 */
#include "render/ScreenMessage.h"

#include "render/Text.h"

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
        render::printCenter(x, y, text_);
}
