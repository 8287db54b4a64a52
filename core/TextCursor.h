#pragma once

// The bar that stands after text being typed: on for half a second, off for
// half a second. It counts the frames' time, not the clock, so a replay blinks
// alike; each key press shows it at once, so it is never hidden while typing.
// A character that a full field refuses turns it red for a moment, and the
// field's hint can say why (showsRefusal), so no key is lost without a sign.
// render::drawCursor shows it.
class TextCursor {
public:
    static constexpr float blinkSeconds = 0.5f;
    static constexpr float refusalSeconds = 1.5f;

    void advance(float dt);
    void show() { time_ = 0.0f; }
    void refuse();
    bool isOn() const;
    bool showsRefusal() const { return refusalLeft_ > 0.0f; }

private:
    float time_ = 0.0f;
    float refusalLeft_ = 0.0f;
};
