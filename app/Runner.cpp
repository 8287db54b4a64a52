#include "app/Runner.h"

#include "app/ModeStack.h"
#include "core/SoundEvents.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/NetSession.h"
#include "render/Canvas.h"

using platform::Clock;
using platform::Display;

void Runner::run(std::unique_ptr<Mode> first)
{
    ModeStack modes;
    // Nothing is masked for the first mode, live or replayed alike, so that a
    // recording and its replay start from the same stack.
    modes.push(std::move(first), Controls::KeySet{});
    bool typing = false;
    while (!modes.empty()) {
        const uint32_t frameStart = Clock::now();
        Display::keepAlive();
        // What the sockets bring waits in its duel's link for that duel's frame.
        platform::NetSession::pollAll();
        source_.readGameActions(modes.top()->readsGameActions());
        Frame frame;
        if (Display::closeRequested() || !source_.next(frame))
            break;
        Mode* shown = modes.step(frame);
        deliverSounds();
        if (afterEachFrame_)
            afterEachFrame_();
        if (!shown)
            continue;
        if (shown->wantsText() != typing) {
            typing = shown->wantsText();
            typing ? platform::Keyboard::startTextInput() : platform::Keyboard::stopTextInput();
        }
        render::setViewport(Display::viewport());
        shown->draw();
        render::flush();
        Display::flip();
        firstFrameShown();
        pace(frameStart, source_.frameMs(frame));
    }
    modes.clear();
    platform::Keyboard::stopTextInput();
    deliverSounds();
}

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
void Runner::pace(uint32_t frameStart, uint32_t frameMs) const
{
    const uint32_t spent = Clock::now() - frameStart;
    if (spent < frameMs)
        Display::sleep(frameMs - spent);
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
