#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The one game window with its OpenGL context. The game always draws a
// 1024x768 picture; in full screen that picture is scaled to fit the desktop
// and letterboxed, in a window it fills the 1024x768 client area.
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

    // Points the GL viewport at the letterboxed 1024x768 picture.
    static void applyViewport();

    static void flip();
    static void sleep(uint32_t milliseconds);

    // The single place where window, keyboard and network events are handled.
    static void keepAlive();
};

} // namespace platform
