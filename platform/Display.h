#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Gamepad.h"

namespace platform {

// A rectangle of the drawable, in pixels.
struct Viewport {
    int x, y, width, height;

    bool operator==(const Viewport& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Viewport& other) const { return !(*this == other); }
};

// The largest 4:3 rectangle that fits a drawable of the given size, centred,
// so the picture keeps its shape and the rest of the drawable is black bars.
Viewport letterbox(int drawableWidth, int drawableHeight);

// The one game window with its OpenGL context. The game always draws a
// 1024x768 picture; in full screen that picture is scaled to fit the desktop
// and letterboxed, in a window it fills the 1024x768 client area. The window
// may be resized and Alt+Enter switches between window and full screen at any
// time; the picture is letterboxed into whatever size the window really has,
// with or without a window manager.
class Display {
public:
    static constexpr int logicalWidth = 1024;
    static constexpr int logicalHeight = 768;

    // Opens the window (or desktop full screen) with an OpenGL 2.1
    // compatibility context. Throws Error when that is not possible.
    static void setVideoMode(int width, int height, bool fullscreen, const std::string& title);
    static void close();
    // Waits for the display's refresh on every flip (the default) or not.
    static void setVsync(bool on);
    static bool isOpen();
    // Between desktop full screen and the 1024x768 window, as Alt+Enter does;
    // nothing happens when the window is already so or the switch fails.
    static void setFullscreen(bool on);
    static bool isFullscreen();
    // The window has the keyboard focus and is not minimised; a focus lost
    // during the last pump counts as lost even when it came back in it.
    static bool hasFocus();

    // Where in the drawable the letterboxed 1024x768 picture goes, by the
    // window's real size as it was when the window last changed.
    static Viewport viewport();

    static void flip();
    // Sleeps in short slices and returns early once the window is closed, the
    // program is told to end or Escape is pressed, so that no wait, however
    // long, makes the game deaf to them.
    static void sleep(uint32_t milliseconds);

    // The single place where window, keyboard and game controller events are
    // handled (the network's are polled by the frame loop itself). A key is held while the keyboard or any pad holds
    // it.
    static void keepAlive();
    // Whether any connected pad holds the button (the left stick counting as
    // the d-pad): what a pad button bound to a game action answers to.
    static bool padHolds(PadButton button);
    // The same for one pad: the pad'th of those connected, in the order they
    // were connected (0 for the first); false when there is no such pad.
    static bool padHolds(size_t pad, PadButton button);
    static size_t padCount();
    // The player has closed the window: every mode ends and the program exits.
    static bool closeRequested();
};

} // namespace platform
