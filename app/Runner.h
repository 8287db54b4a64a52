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
// A frame's drawing is handed to the renderer as soon as it is queued. When
// the last frame left nothing to sleep (the loop is behind, or its frames
// last no time at all), the next frame is taken and played while this one's
// picture is still being drawn, before the swap: the renderer's threads and
// the game's update then work side by side. Every frame is still played in
// turn and drawn as its own update left it.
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
    // Every mode draws with `look`.
    Runner(FrameSource& source, const view::Look& look, std::function<void()> afterFirstFrame = {},
           std::function<void()> afterEachFrame = {})
        : source_(source),
          look_(look),
          afterFirstFrame_(std::move(afterFirstFrame)),
          afterEachFrame_(std::move(afterEachFrame))
    {
    }

    void run(std::unique_ptr<Mode> first);

private:
    // One frame; false once the source has no more frames or the window was
    // closed.
    bool step();
    // Takes the next frame from the source and plays it; false when there
    // was none to take.
    bool advance();
    // What follows the last frame.
    void finish();
    // Sleeps what is left of the frame; false when nothing was left.
    bool pace(uint32_t frameStart, uint32_t frameMs) const;
    void firstFrameShown();
#ifdef __EMSCRIPTEN__
    static void browserFrame(void* runner);
#endif

    FrameSource& source_;
    const view::Look& look_;
    std::function<void()> afterFirstFrame_;
    std::function<void()> afterEachFrame_;
    ModeStack modes_;
    bool typing_ = false;
    // The frame played by advance() and not yet shown.
    bool played_ = false;
    Mode* shown_ = nullptr;
    uint32_t frameStart_ = 0;
    uint32_t frameMs_ = 0;
    // The last frame's work left no time to sleep.
    bool behind_ = false;
};

// Passes the sounds the game asked for in this frame on to the audio device.
void deliverSounds();

// Whether the next frame may be played before this one is shown: not in the
// browser, which shows a frame only once its callback has returned.
constexpr bool playsAheadOfTheSwap =
#ifdef __EMSCRIPTEN__
    false;
#else
    true;
#endif
