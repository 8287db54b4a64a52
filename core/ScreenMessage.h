#pragma once

#include <cstdint>
#include <string>

// A centred message that shows for a while (timeLeft) or until cleared
// (persistent). Owners set x, y, timeLeft and persistent directly; the game's
// rules set it, and render::drawMessage shows it.
class ScreenMessage {
public:
    void setText(const std::string& newText);
    void update(float dt);
    bool isExpired() const;

    const std::string& text() const { return text_; }

    bool persistent = false;
    int32_t x = 0;
    int32_t y = 0;
    float timeLeft = 0.0f;

private:
    std::string text_ = "Default Message";
};
