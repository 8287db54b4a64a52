#include "app/ReplayRecorder.h"

#include <algorithm>

ReplayRecorder::ReplayRecorder(Replay& replay)
    : replay_(replay),
      previousLive_(replay.startTime),
      clock_(replay.startTime)
{
}

// A wait longer than a recording may hold (the machine was suspended) reaches
// the game as the longest frame, so that the game played and the replay
// written agree; the game's clock runs on from there.
bool ReplayRecorder::next(Frame& frame)
{
    Frame live = input_.read();
    const uint32_t measured = live.now - previousLive_;
    previousLive_ = live.now;
    const uint32_t elapsed = std::min(measured, Replay::longestFrameMs);
    clock_ += elapsed;
    frame = Frame::at(clock_, elapsed, std::move(live.controls), live.focused);
    replay_.frames.push_back({elapsed, frame.controls, frame.focused});
    return true;
}
