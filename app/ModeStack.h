#pragma once

#include <memory>
#include <vector>

#include "core/Mode.h"

// The modes that are running, the innermost on top, and the heart of the frame
// loop without its platform: the live runner and headless replays both drive
// it one frame at a time.
//
// A key held when a mode comes to the top (it starts, or the one above it
// ends) does not reach that mode until it has been released: so the Escape
// that leaves a game does not also leave the menu below it, and the Enter that
// chose an entry does not act again in what it opened.
class ModeStack {
public:
    // Puts a mode on top; `held` are the keys down at this moment.
    void push(std::unique_ptr<Mode> mode, const Controls::KeySet& held);

    // One frame for the mode on top. Escape (freshly pressed) or the mode's
    // own end removes it; a mode it starts goes on top of it. Returns the mode
    // to draw for this frame, or nothing when the stack changed instead.
    Mode* step(const Frame& frame);

    bool empty() const { return entries_.empty(); }
    // The mode on top, or nothing once every mode has ended.
    Mode* top() const { return entries_.empty() ? nullptr : entries_.back().mode.get(); }
    // Ends every mode, innermost first.
    void clear();

private:
    struct Entry {
        std::unique_ptr<Mode> mode;
        Controls::KeySet ignored; // held when it came to the top, not yet released
    };

    void pop(const Controls::KeySet& held);

    std::vector<Entry> entries_;
};
