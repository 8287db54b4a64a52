#pragma once

#include <functional>
#include <memory>

#include "app/FrameSource.h"
#include "app/ModeStack.h"
#include "core/Mode.h"

// The one frame loop of the game. Every frame it pumps the window's events,
// takes the frame's input and time from its source, hands them to the mode on
// top of the stack, plays the sounds asked for, draws that mode, shows the
// picture and sleeps what is left of the frame. It returns once every mode
// has ended or the window was closed.
//
// In the browser nothing may loop or sleep: the browser calls for each frame
// (the same step() as the loop) and paces them itself, and run() never
// returns; once every mode has ended the program exits (see main.cpp).
class Runner {
public:
    // afterFirstFrame runs once, as soon as the first picture is on screen:
    // for the slow parts of start-up that the first frame need not wait for.
    // afterEachFrame runs after every frame's work, with its sounds: for
    // carrying out what the player chose on the options screen.
    explicit Runner(FrameSource& source, std::function<void()> afterFirstFrame = {},
                    std::function<void()> afterEachFrame = {})
        : source_(source),
          afterFirstFrame_(std::move(afterFirstFrame)),
          afterEachFrame_(std::move(afterEachFrame))
    {
    }

    void run(std::unique_ptr<Mode> first);

private:
    // One frame; false once the source has no more frames or the window was
    // closed.
    bool step();
    // What follows the last frame.
    void finish();
    void pace(uint32_t frameStart, uint32_t frameMs) const;
    void firstFrameShown();
#ifdef __EMSCRIPTEN__
    static void browserFrame(void* runner);
#endif

    FrameSource& source_;
    std::function<void()> afterFirstFrame_;
    std::function<void()> afterEachFrame_;
    ModeStack modes_;
    bool typing_ = false;
};

// Passes the sounds the game asked for in this frame on to the audio device.
void deliverSounds();
