#include "app/LiveInput.h"

#include "platform/Clock.h"

using platform::Key;

LiveInput::LiveInput()
    : pressConnection_(platform::Keyboard::onKeyPress(
          [this](Key key, int character) { pending_.push_back({key, character}); })),
      lastRead_(platform::Clock::now())
{
}

Frame LiveInput::read()
{
    Controls controls = heldNow();
    for (const KeyPress& press : pending_)
        controls.addPress(press.key, press.character);
    pending_.clear();
    const uint32_t now = platform::Clock::now();
    const uint32_t elapsed = now - lastRead_;
    lastRead_ = now;
    return Frame::at(now, elapsed, std::move(controls));
}

bool LiveInput::next(Frame& frame)
{
    frame = read();
    return true;
}

Controls LiveInput::heldNow()
{
    Controls controls;
    for (size_t k = 0; k < static_cast<size_t>(Key::COUNT); ++k)
        controls.setDown(static_cast<Key>(k), platform::Keyboard::isDown(static_cast<Key>(k)));
    return controls;
}
