#pragma once

#include <cstdint>
#include <vector>

#include "app/FrameSource.h"
#include "core/Frame.h"

// The player's side of the frame loop: once a frame it reads the clock and the
// keys held (pad buttons included) and collects the key presses that the event
// pump delivered since the last frame. The only reader of either below main.
class LiveInput : public FrameSource {
public:
    LiveInput();
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // The frame at the clock's time now, measured from the previous read (or
    // from construction, for the first).
    Frame read();

    bool next(Frame& frame) override;
    // The game's own cadence: 100 frames a second.
    uint32_t frameMs(const Frame&) const override { return Frame::nominalMs; }

    // The keys held right now, with no presses: what a frame sees of a key
    // state that was set by hand.
    static Controls heldNow();

private:
    platform::Connection pressConnection_;
    std::vector<KeyPress> pending_;
    uint32_t lastRead_;
};
