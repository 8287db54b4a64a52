#include "app/Runner.h"

#include "app/ModeStack.h"
#include "core/SoundEvents.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "render/Canvas.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <new>

#include "app/FatalError.h"
#include "platform/Error.h"
#else
#include "platform/NetSession.h"
#endif

using platform::Clock;
using platform::Display;

void Runner::run(std::unique_ptr<Mode> first)
{
    // Nothing is masked for the first mode, live or replayed alike, so that a
    // recording and its replay start from the same stack.
    modes_.push(std::move(first), Controls::KeySet{});
    typing_ = false;
    played_ = false;
    behind_ = false;
#ifdef __EMSCRIPTEN__
    // The browser's own frame rate; never returns (see main.cpp).
    emscripten_set_main_loop_arg(browserFrame, this, 0, 1);
#else
    while (!modes_.empty() && step()) {
    }
    finish();
#endif
}

bool Runner::advance()
{
    frameStart_ = Clock::now();
    Display::keepAlive();
#ifndef __EMSCRIPTEN__
    // What the sockets bring waits in its duel's link for that duel's frame.
    platform::NetSession::pollAll();
#endif
    source_.readGameActions(modes_.top()->readsGameActions());
    Frame frame;
    if (Display::closeRequested() || !source_.next(frame))
        return false;
    frameMs_ = source_.frameMs(frame);
    shown_ = modes_.step(frame);
    deliverSounds();
    played_ = true;
    return true;
}

bool Runner::step()
{
    if (!played_ && !advance())
        return false;
    played_ = false;
    Mode* shown = shown_;
    const uint32_t frameStart = frameStart_;
    const uint32_t frameMs = frameMs_;
    // Done for the frame just played, before its picture is drawn: what the
    // player chose may change the window.
    if (afterEachFrame_)
        afterEachFrame_();
    if (!shown)
        return true;
    if (shown->wantsText() != typing_) {
        typing_ = shown->wantsText();
        typing_ ? platform::Keyboard::startTextInput() : platform::Keyboard::stopTextInput();
    }
    render::setViewport(Display::viewport());
    shown->draw(look_);
    render::submit();
    // The picture is drawn from here on; the next frame's update need not
    // wait for it when there would be no time to sleep anyway.
    bool more = true;
    if (playsAheadOfTheSwap && behind_ && !modes_.empty())
        more = advance();
    Display::flip();
    firstFrameShown();
    behind_ = !pace(frameStart, frameMs);
    return more;
}

void Runner::finish()
{
    // A frame played ahead that ended the last mode still has its
    // after-frame work carried out.
    if (played_ && afterEachFrame_)
        afterEachFrame_();
    played_ = false;
    modes_.clear();
    platform::Keyboard::stopTextInput();
    deliverSounds();
}

#ifdef __EMSCRIPTEN__
// A failure in a frame ends the page's program as it ends the desktop's:
// one line on the console and status 1.
void Runner::browserFrame(void* runner)
{
    Runner& self = *static_cast<Runner*>(runner);
    int status = 0;
    try {
        if (!self.modes_.empty() && self.step())
            return;
        self.finish();
    } catch (const platform::Error& error) {
        reportFatal(platform::printable(error.what()));
        status = 1;
    } catch (const std::bad_alloc&) {
        reportFatal("out of memory");
        status = 1;
    }
    emscripten_cancel_main_loop();
    emscripten_force_exit(status);
}
#endif

void Runner::firstFrameShown()
{
    if (!afterFirstFrame_)
        return;
    const std::function<void()> hook = std::move(afterFirstFrame_);
    afterFirstFrame_ = nullptr;
    hook();
}

// Only what is left of the frame: the work and a swap that waited for the
// display's refresh already count towards it.
bool Runner::pace(uint32_t frameStart, uint32_t frameMs) const
{
    const uint32_t spent = Clock::now() - frameStart;
    if (spent >= frameMs)
        return false;
    Display::sleep(frameMs - spent);
    return true;
}

void deliverSounds()
{
    for (platform::Sound sound : sounds::takeShots())
        platform::Audio::play(sound);
    const sounds::LoopSet& loops = sounds::loops();
    for (size_t k = 0; k < loops.size(); ++k)
        platform::Audio::loop(static_cast<platform::Sound>(k), loops[k]);
    platform::Audio::playMusic(sounds::music());
}
