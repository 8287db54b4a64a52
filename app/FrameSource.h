#pragma once

#include <cstdint>

#include "core/Frame.h"

// Where the runner's frames come from: the player (LiveInput) or a recording.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The next frame; false when there are no more (a replay has ended).
    virtual bool next(Frame& frame) = 0;
    // How long this frame should last on screen, at the least.
    virtual uint32_t frameMs(const Frame& frame) const = 0;
    // Whether the next frames go to a game (see Mode::readsGameActions), so
    // that the player's bound keys are handed on as the game keys. A
    // recording holds the game keys already and ignores it.
    virtual void readGameActions(bool) {}
};
