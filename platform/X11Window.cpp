/*
 * Reaches past SDL to the X server: each call that takes a window first gets the display
 * connection and window id from SDL, and gives up when there are none. The connection is SDL's
 * own, so nothing here closes it. Watching must be on before SDL delivers the messages that the
 * reconfiguration test examines.
 */
#include "platform/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

bool windowOf(SDL_Window* window, ::Display*& display, ::Window& xWindow)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the rest, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return display != nullptr;
}

} // namespace

bool realSize(SDL_Window* window, int& width, int& height)
{
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!windowOf(window, display, xWindow))
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xWindow, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool managed(SDL_Window* window)
{
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!windowOf(window, display, xWindow))
        return false;
    // An EWMH window manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The lookup does not create the atom, so None means nothing on this server has named it.
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &left, &value);
    if (value)
        XFree(value);
    // Success alone is not enough: a missing property returns it too, with type None.
    return status == Success && type != None && items > 0;
}

void place(SDL_Window* window, const SDL_Rect& area)
{
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    // X refuses a zero size, and a negative one would turn huge in the unsigned casts below.
    if (!windowOf(window, display, xWindow) || area.w <= 0 || area.h <= 0)
        return;
    XMoveResizeWindow(display, xWindow, area.x, area.y, static_cast<unsigned>(area.w), static_cast<unsigned>(area.h));
    XRaiseWindow(display, xWindow);
    // False keeps the events already queued, so SDL still gets them.
    XSync(display, False);
}

void watchEvents() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool isReconfigured(SDL_Window* window, const SDL_SysWMmsg* message)
{
    ::Display* display = nullptr;
    ::Window xWindow = 0;
    if (!message || message->subsystem != SDL_SYSWM_X11 || !windowOf(window, display, xWindow))
        return false;
    const XEvent& event = message->msg.x11.event;
    return event.type == ConfigureNotify && event.xconfigure.window == xWindow;
}

} // namespace platform::x11
