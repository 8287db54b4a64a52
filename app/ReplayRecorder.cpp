#include "app/ReplayRecorder.h"

ReplayRecorder::ReplayRecorder(Replay& replay) : replay_(replay), previousClock_(replay.startTime) {}

bool ReplayRecorder::next(Frame& frame)
{
    Frame live = input_.read();
    const uint32_t elapsed = live.now - previousClock_;
    previousClock_ = live.now;
    frame = Frame::at(live.now, elapsed, std::move(live.controls), live.focused);
    replay_.frames.push_back({elapsed, frame.controls, frame.focused});
    return true;
}
