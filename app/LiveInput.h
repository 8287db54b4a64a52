#pragma once

#include <cstdint>
#include <vector>

#include "app/FrameSource.h"
#include "core/Bindings.h"
#include "core/Frame.h"

// The player's side of the frame loop: once a frame it reads the clock, the
// keys held (pad buttons included) and whether the window has the focus, and
// collects the key presses that the event pump delivered since the last
// frame. The only reader of any of them below main.
//
// While a game is played it is also the one place where keys become game
// controls: the keys and pad buttons bound to the game's actions are handed
// on as the game keys they stand for (see Bindings), and the keys and buttons
// that are not bound keep their own meaning. Menus get the keys as they are.
class LiveInput : public FrameSource {
public:
    LiveInput();
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // The frame at the clock's time now, measured from the previous read (or
    // from construction, for the first).
    Frame read();

    bool next(Frame& frame) override;
    // The game's own cadence: 100 frames a second.
    uint32_t frameMs(const Frame&) const override { return Frame::nominalMs; }
    void readGameActions(bool on) override { gameActions_ = on; }

    // The keys held right now, with no presses: what a frame sees of a key
    // state that was set by hand. The pad buttons held are in it as well.
    static Controls heldNow();

    // What a game sees of the keyboard's own keys, the pad buttons and the
    // presses, under the binding table: each game key is held while the key
    // bound to its action is, or the button bound to it on its player's pad
    // (`firstPads` the buttons held on the first player's pads, `secondPad`
    // those on the second player's); a key bound to an action is pressed as
    // that action's game key; a game key that no action is bound to now
    // stands for nothing (its character still types); every other key is
    // held on the keyboard or by a pad button that its player's actions did
    // not take.
    static Controls gameControls(const Bindings& bindings, const Controls::KeySet& keyboard,
                                 const Controls::PadSet& firstPads, const Controls::PadSet& secondPad,
                                 const std::vector<KeyPress>& presses);
    // With no second pad.
    static Controls gameControls(const Bindings& bindings, const Controls::KeySet& keyboard,
                                 const Controls::PadSet& pads, const std::vector<KeyPress>& presses)
    {
        return gameControls(bindings, keyboard, pads, {}, presses);
    }

private:
    Controls physicalControls() const;
    Controls boundControls() const;

    platform::Connection pressConnection_;
    std::vector<KeyPress> pending_;
    uint32_t lastRead_;
    bool gameActions_ = false;
};
