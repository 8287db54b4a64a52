/*
 * Runs the innermost mode frame by frame, hiding from it the keys that were already down when it
 * came to the top.
 */
#include "app/ModeStack.h"

using platform::Key;

void ModeStack::push(std::unique_ptr<Mode> mode, const Controls::KeySet& held)
{
    entries_.push_back({std::move(mode), held});
}

Mode* ModeStack::step(const Frame& frame)
{
    if (entries_.empty())
        return nullptr;
    Entry& top = entries_.back();
    const Controls::KeySet& held = frame.controls.held();
    // The set only shrinks: a key leaves it in the first frame that finds it up.
    top.ignored &= held;
    Frame seen = frame;
    seen.controls = frame.controls.without(top.ignored);
    if (!top.mode->isRunning() || seen.controls.isDown(Key::Escape)) {
        pop(held);
        return nullptr;
    }
    if (std::unique_ptr<Mode> started = top.mode->frame(seen)) {
        // `top` refers into entries_, which push() may reallocate, so it must not be used
        // afterwards.
        push(std::move(started), held);
        return nullptr;
    }
    return top.mode.get();
}

void ModeStack::pop(const Controls::KeySet& held)
{
    entries_.pop_back();
    if (!entries_.empty())
        entries_.back().ignored = held;
}

void ModeStack::clear()
{
    while (!entries_.empty())
        entries_.pop_back();
}
