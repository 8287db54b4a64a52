#pragma once

#include <cstddef>
#include <cstdint>

#include "app/FrameSource.h"
#include "app/Replay.h"

// The frames of a recording, handed to the runner as they were recorded: the
// clock of each frame is the start plus the elapsed times so far, and each
// lasts on screen as long as it did when it was played.
class ReplayInput : public FrameSource {
public:
    // Whether the real Escape key, held while the recording plays, ends it.
    // The mode stack sees only the recorded keys, so this is the viewer's way
    // out; headless runs have no viewer and ignore the keyboard.
    enum class ViewerEscape { Ends, Ignored };

    // The replay must outlive this source.
    ReplayInput(const Replay& replay, ViewerEscape escape);

    bool next(Frame& frame) override;
    uint32_t frameMs(const Frame& frame) const override { return frame.elapsedMs; }

    // How many frames have been handed out.
    size_t framesRead() const { return next_; }

private:
    const Replay& replay_;
    ViewerEscape escape_;
    size_t next_ = 0;
    uint32_t clock_;
};
