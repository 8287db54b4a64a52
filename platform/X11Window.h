#pragma once

#include <SDL.h>

// What Display needs of the X window system beneath SDL, kept apart so that
// Xlib's macros never meet the rest of the platform. Under any other video
// driver every call answers "not X" and does nothing.
namespace platform::x11 {

// The size the X server gives the window now, which is not always what SDL
// believes: without a window manager a request for full screen changes
// nothing on the server, while SDL takes the window for as large as the
// desktop. False when the window is no X window.
bool realSize(SDL_Window* window, int& width, int& height);

// Whether an EWMH window manager runs, the kind that acts on the full-screen
// request SDL makes. False also when the window is no X window.
bool managed(SDL_Window* window);

// Moves and sizes the window to `area` of the screen and raises it, as only
// a window manager would otherwise; waits until the server has done it.
void place(SDL_Window* window, const SDL_Rect& area);

// Asks for every X event as an SDL_SYSWMEVENT too, so that a change of the
// window's size that SDL does not report (because it believed in it already)
// is seen.
void watchEvents();

// The event is a change of the window's size or place.
bool isReconfigured(SDL_Window* window, const SDL_SysWMmsg* message);

} // namespace platform::x11
