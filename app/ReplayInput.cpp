/*
 * Steps through a recording one frame per call, rebuilding each clock value from a running sum.
 */
#include "app/ReplayInput.h"

#include "platform/Keyboard.h"

ReplayInput::ReplayInput(const Replay& replay, ViewerEscape escape)
    : replay_(replay),
      escape_(escape),
      clock_(replay.startTime)
{
}

bool ReplayInput::next(Frame& frame)
{
    // Tested before next_ moves, so framesRead() does not count the frame Escape cut off.
    if (escape_ == ViewerEscape::Ends && platform::Keyboard::isDown(platform::Key::Escape))
        return false;
    if (next_ >= replay_.frames.size())
        return false;
    const ReplayFrame& recorded = replay_.frames[next_++];
    // Added before the frame is built: start 1000 and a first 16 ms give clock 1016.
    clock_ += recorded.elapsedMs; // wraps as the live clock would
    frame = Frame::at(clock_, recorded.elapsedMs, recorded.controls, recorded.focused);
    return true;
}
