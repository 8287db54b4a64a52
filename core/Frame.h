#pragma once

#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Gamepad.h"
#include "platform/Keyboard.h"

// One key press as the event pump saw it: the key and the character it typed
// (-1 for none; Enter gives 13 and Backspace 8).
struct KeyPress {
    platform::Key key;
    int character;
};

// The controls of one frame: the keys held (pad buttons arrive as the keys
// they stand for), and every press that arrived since the previous frame, in
// order, with the characters typed. The pad buttons themselves are there too
// for a screen that binds them; a game reads only keys, and replays keep
// only those.
class Controls {
public:
    using KeySet = std::bitset<static_cast<size_t>(platform::Key::COUNT)>;
    using PadSet = std::bitset<static_cast<size_t>(platform::PadButton::COUNT)>;

    bool isDown(platform::Key key) const { return held_[index(key)]; }
    const std::vector<KeyPress>& presses() const { return presses_; }
    const KeySet& held() const { return held_; }

    void setDown(platform::Key key, bool down) { held_[index(key)] = down; }
    bool padDown(platform::PadButton button) const { return padHeld_[static_cast<size_t>(button)]; }
    const PadSet& padHeld() const { return padHeld_; }
    void setPadDown(platform::PadButton button, bool down) { padHeld_[static_cast<size_t>(button)] = down; }
    void addPress(platform::Key key, int character) { presses_.push_back({key, character}); }

    // The same controls with the given keys neither held nor pressed (the
    // pad buttons as they were).
    Controls without(const KeySet& ignored) const;

private:
    static size_t index(platform::Key key) { return static_cast<size_t>(key); }

    KeySet held_;
    PadSet padHeld_;
    std::vector<KeyPress> presses_;
};

// Everything a mode learns of the outside world in one frame: the clock, the
// time since the previous frame, the controls and whether the window has the
// focus. Nothing below the runner
// reads the clock or the keyboard itself, so a game is a function of its seed
// and of the frames it was given.
struct Frame {
    // The cadence the game was tuned at: 100 frames a second.
    static constexpr uint32_t nominalMs = 10;
    // A longer stall (a window drag, a debugger) counts as this long, so that
    // no single step turns the ship around or throws things across the arena.
    static constexpr uint32_t maxStepMs = 100;

    // The frame at clock `now`, `elapsedMs` after the previous one.
    static Frame at(uint32_t now, uint32_t elapsedMs, Controls controls, bool focused = true);

    uint32_t now = 0;       // milliseconds
    uint32_t elapsedMs = 0; // as measured
    uint32_t stepMs = 0;    // elapsedMs, capped at maxStepMs
    float dt = 0.0f;        // stepMs in seconds
    Controls controls;
    // The window has the keyboard focus and is not minimised. For a player
    // who chose not to pause on focus loss it always has: like the bindings,
    // that choice is made before a frame is recorded, so replays need no
    // settings.
    bool focused = true;
};

// How many of the nominal frames a step of dt seconds makes, for a motion that
// was made to move by a fixed amount every frame at 100 frames a second.
// Counted from the step's whole milliseconds, which dt was made from, since
// dt * 100 is 1.00000012 at 10 ms: at the nominal rate each such motion moves
// exactly the amount it was tuned to.
inline float nominalFramesIn(float dt)
{
    return static_cast<float>(std::lround(dt * 1000.0f)) / static_cast<float>(Frame::nominalMs);
}

// Turns the frames' steps into whole nominal frames, for the motions that
// were made to move by a fixed amount at every one of 100 frames a second: at
// that rate it gives one per frame, at 50 it gives two, so they last the same
// time at any frame rate. The remainder carries over to the next frame.
class NominalFrames {
public:
    int advance(const Frame& frame);

private:
    uint32_t pendingMs_ = 0;
};
