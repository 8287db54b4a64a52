#pragma once

// The bar that stands after text being typed: on for half a second, off for
// half a second. It counts the frames' time, not the clock, so a replay blinks
// alike; each key press shows it at once, so it is never hidden while typing.
class TextCursor {
public:
    static constexpr float blinkSeconds = 0.5f;

    void advance(float dt) { time_ += dt; }
    void show() { time_ = 0.0f; }
    bool isOn() const;

    // A bar one line of the game's font high, with its left edge at x and its
    // top at the line's top y; nothing while off.
    void draw(int x, int y) const;

private:
    float time_ = 0.0f;
};
