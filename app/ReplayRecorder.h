#pragma once

#include <cstdint>

#include "app/FrameSource.h"
#include "app/LiveInput.h"
#include "app/Replay.h"

// The player's frames, as LiveInput reads them, kept in a replay on their way
// to the runner: exactly what the mode stack is handed, before any keys are
// masked, so that the stack given the same frames does the same again.
class ReplayRecorder : public FrameSource {
public:
    // Records into `replay`, which must outlive the recorder. Its startTime
    // is the clock the game was started with: the first frame's elapsed time
    // is measured from it, so that a replay's clocks come out as they were.
    // No frame is longer than Replay::longestFrameMs.
    explicit ReplayRecorder(Replay& replay);

    bool next(Frame& frame) override;
    uint32_t frameMs(const Frame& frame) const override { return input_.frameMs(frame); }
    // Recorded as the game saw them: the bound keys already the game keys.
    void readGameActions(bool on) override { input_.readGameActions(on); }

private:
    LiveInput input_;
    Replay& replay_;
    uint32_t previousLive_; // the live clock at the previous frame
    uint32_t clock_;        // the clock handed to the game
};
