#include "platform/Display.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <map>
#include <string>

#include "platform/Error.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include "platform/X11Window.h"
#endif

namespace platform {

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

constexpr size_t keyCount = static_cast<size_t>(Key::COUNT);

// Every source of held keys is kept apart, so that letting go of a pad button
// never releases a key that is still held on the keyboard.
std::array<bool, keyCount> keyboardHeld{};
// The game asks for held keys once per frame, so a key pressed and released
// within one event pump would never be seen down. Each change of a key is
// seen by at least one frame instead: a change that comes in the same pump as
// another of that key waits for the next pump, and every change after it
// waits behind it, so keys still reach the game in the order they were
// pressed. The quickest tap is down for one frame, and taps quicker than the
// frames are each seen, one after another. Only so many changes wait; beyond
// that the oldest is made at once (its frame is lost, never the key's state).
struct KeyChange {
    size_t index;
    bool down;
};
constexpr size_t maxWaitingChanges = 64;
std::array<bool, keyCount> changedThisPump{};
std::deque<KeyChange> waitingChanges;
std::map<SDL_JoystickID, Gamepad> pads;
bool windowClosed = false;
// The window's own size, for coming back from full screen without a window
// manager: SDL then still takes the window for as large as the desktop.
int windowedWidth = Display::logicalWidth;
int windowedHeight = Display::logicalHeight;
// The window has the keyboard focus, as its events last said (a new window
// counts as focused: a bare X server may never send it a focus event), and
// whether it is minimised. A focus lost and found again within one pump is
// still seen lost by that frame, as a quick tap is seen down.
bool focusHeld = true;
bool minimised = false;
bool focusLostThisPump = false;

// Tells the game whether the keyboard and whether any pad holds the key now.
void publish(Key key)
{
    Keyboard::setDown(key, keyboardHeld[static_cast<size_t>(key)] || (key == Key::Escape && windowClosed));
    bool padHeld = false;
    for (const auto& [id, pad] : pads)
        padHeld = padHeld || pad.holds(key);
    Keyboard::setPadDown(key, padHeld);
}

void changeKey(size_t index, bool down)
{
    keyboardHeld[index] = down;
    changedThisPump[index] = true;
    publish(static_cast<Key>(index));
}

void makeOldestChange()
{
    const KeyChange oldest = waitingChanges.front();
    waitingChanges.pop_front();
    changeKey(oldest.index, oldest.down);
}

void applyWaitingChanges()
{
    changedThisPump.fill(false);
    while (!waitingChanges.empty() && !changedThisPump[waitingChanges.front().index])
        makeOldestChange();
}

// What the key will be once every waiting change is made.
bool latestState(size_t index)
{
    for (auto change = waitingChanges.rbegin(); change != waitingChanges.rend(); ++change)
        if (change->index == index)
            return change->down;
    return keyboardHeld[index];
}

void changeOrWait(size_t index, bool down)
{
    // A release of a key that is up (the Enter of an Alt+Enter) changes nothing.
    if (latestState(index) == down)
        return;
    if (waitingChanges.empty() && !changedThisPump[index]) {
        changeKey(index, down);
        return;
    }
    if (waitingChanges.size() == maxWaitingChanges)
        makeOldestChange();
    waitingChanges.push_back({index, down});
}

void releaseAllSources()
{
    keyboardHeld.fill(false);
    changedThisPump.fill(false);
    waitingChanges.clear();
    for (auto& [id, pad] : pads)
        pad.releaseAll();
    Keyboard::releaseAll();
}

Key keyFromSdl(SDL_Keycode code)
{
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDLK_KP_1));
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_KP_0:
        return Key::Num0;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD:
        return Key::Period;
    default:
        return Key::Unknown;
    }
}

Key keyFromCharacter(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
    if (c == '.')
        return Key::Period;
    if (c == ' ')
        return Key::Space;
    return Key::Unknown;
}

int characterOfKeyDown(Key key)
{
    switch (key) {
    case Key::Enter:
        return 13;
    case Key::Backspace:
        return 8;
    default:
        return -1;
    }
}

void toggleFullscreen() { Display::setFullscreen(!Display::isFullscreen()); }

void handleKeyEvent(const SDL_KeyboardEvent& event)
{
    Key key = keyFromSdl(event.keysym.sym);
    bool down = event.type == SDL_KEYDOWN;
    // Alt+Enter belongs to the window; the game never sees that Enter.
    if (down && key == Key::Enter && (event.keysym.mod & KMOD_ALT) != 0) {
        if (!event.repeat)
            toggleFullscreen();
        return;
    }
    if (key != Key::Unknown && !event.repeat)
        changeOrWait(static_cast<size_t>(key), down);
    // Printable characters arrive as text input; the key-down reports the key.
    if (down)
        Keyboard::press(key, characterOfKeyDown(key));
}

void handleTextEvent(const SDL_TextInputEvent& event)
{
    for (const char* c = event.text; *c != '\0'; ++c) {
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte >= 32 && byte < 127)
            Keyboard::press(keyFromCharacter(*c), byte);
    }
}

PadButton padButtonFromSdl(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::X;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DPadRight;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    default:
        return PadButton::COUNT;
    }
}

PadAxis padAxisFromSdl(Uint8 axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::LeftY;
    default:
        return PadAxis::COUNT;
    }
}

// Applies one change to a pad and passes on every key it presses or releases;
// a key the pad newly holds is also a key press, as it is on the keyboard.
template <class Change>
void changePad(SDL_JoystickID id, Change change)
{
    auto found = pads.find(id);
    if (found == pads.end())
        return;
    Gamepad& pad = found->second;
    std::array<bool, keyCount> before{};
    for (size_t k = 0; k < keyCount; ++k)
        before[k] = pad.holds(static_cast<Key>(k));
    change(pad);
    for (size_t k = 0; k < keyCount; ++k) {
        Key key = static_cast<Key>(k);
        bool held = pad.holds(key);
        if (held == before[k])
            continue;
        publish(key);
        if (held)
            Keyboard::press(key, characterOfKeyDown(key));
    }
}

// A pad that cannot be opened is simply not used.
void connectPad(int deviceIndex)
{
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (pads.count(id) || !SDL_GameControllerOpen(deviceIndex))
        return;
    pads.emplace(id, Gamepad{});
}

// Whatever the unplugged pad held is let go.
void disconnectPad(SDL_JoystickID id)
{
    changePad(id, [](Gamepad& pad) { pad.releaseAll(); });
    if (pads.erase(id) == 0)
        return;
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(id))
        SDL_GameControllerClose(controller);
}

void handlePadEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        connectPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        disconnectPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button = padButtonFromSdl(event.cbutton.button);
        bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        changePad(event.cbutton.which, [=](Gamepad& pad) { pad.setButton(button, down); });
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        PadAxis axis = padAxisFromSdl(event.caxis.axis);
        float value = std::max(-1.0f, event.caxis.value / 32767.0f);
        changePad(event.caxis.which, [=](Gamepad& pad) { pad.setAxis(axis, value); });
        break;
    }
    default:
        break;
    }
}

Viewport laidOut{0, 0, Display::logicalWidth, Display::logicalHeight};

// Where the picture goes now, by the window's real size; the drawing layer
// points its viewport there before it next clears the picture.
void relayOut()
{
    int drawableWidth = Display::logicalWidth;
    int drawableHeight = Display::logicalHeight;
    // What the X server says, not what SDL believes (see
    // placeWithoutWindowManager). Elsewhere, on HiDPI screens the drawable
    // has more pixels than the window has points.
#ifdef __EMSCRIPTEN__
    if (window)
#else
    if (window && !x11::realSize(window, drawableWidth, drawableHeight))
#endif
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    laidOut = letterbox(drawableWidth, drawableHeight);
}

void handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        relayOut();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Keys released while another window has the focus never reach us.
        bool closing = Keyboard::isDown(Key::Escape);
        releaseAllSources();
        Keyboard::setDown(Key::Escape, closing);
        focusHeld = false;
        focusLostThisPump = true;
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusHeld = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        focusLostThisPump = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised = false;
        break;
    default:
        break;
    }
}

// SDL asks the window manager for full screen and takes the window for as
// large as the desktop whatever comes of it. Without a window manager nothing
// comes of it (the window stays as it was, under a picture laid out for the
// desktop), so the window is moved and sized here, as a window manager would:
// over the whole desktop, or back to its own size, centred.
void placeWithoutWindowManager()
{
#ifdef __EMSCRIPTEN__
    // The page is the window manager: the browser sizes the canvas.
#else
    if (!window || x11::managed(window))
        return;
    const int displayIndex = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(displayIndex, &desktop) != 0)
        return;
    if (Display::isFullscreen()) {
        x11::place(window, desktop);
        return;
    }
    const int width = windowedWidth, height = windowedHeight;
    x11::place(window, {desktop.x + (desktop.w - width) / 2, desktop.y + (desktop.h - height) / 2, width, height});
#endif
}

} // namespace

Viewport letterbox(int drawableWidth, int drawableHeight)
{
    float scale = std::min(drawableWidth / float(Display::logicalWidth),
                           drawableHeight / float(Display::logicalHeight));
    int width = int(Display::logicalWidth * scale + 0.5f);
    int height = int(Display::logicalHeight * scale + 0.5f);
    return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

void Display::setVideoMode(int width, int height, bool fullscreen, const std::string& title)
{
    close();
#ifdef __EMSCRIPTEN__
    // A page may take the screen only when the player asks, by a key or a
    // click: it opens in the page, and Alt+Enter or the page's button goes
    // full screen.
    fullscreen = false;
#endif
#ifdef __EMSCRIPTEN__
    // What a browser offers: WebGL 1, which is OpenGL ES 2.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // An opaque canvas: the picture's alpha is what blending left there, which
    // the page would otherwise show the page through.
    constexpr int alphaBits = 0;
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    constexpr int alphaBits = 8;
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alphaBits);

    windowedWidth = width;
    windowedHeight = height;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window)
        throw Error(std::string("Could not open a ") + std::to_string(width) + "x" + std::to_string(height) +
                    " window: " + SDL_GetError());
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string reason = SDL_GetError();
        close();
        throw Error("Could not create an OpenGL context: " + reason);
    }
    SDL_GL_SetSwapInterval(1);
    // Text input stays off until a name or an address is edited.
    SDL_StopTextInput();
    windowClosed = false;
    focusHeld = true;
    minimised = false;
    focusLostThisPump = false;
    releaseAllSources();
#ifndef __EMSCRIPTEN__
    x11::watchEvents();
#endif
    if (fullscreen)
        placeWithoutWindowManager();
    relayOut();
}

void Display::setVsync(bool on)
{
    if (context)
        SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Display::close()
{
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
}

bool Display::isOpen() { return window != nullptr; }

void Display::setFullscreen(bool on)
{
    if (!window || isFullscreen() == on)
        return;
    if (on)
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    placeWithoutWindowManager();
    relayOut();
}

bool Display::hasFocus() { return focusHeld && !minimised && !focusLostThisPump; }

bool Display::isFullscreen() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

bool Display::padHolds(PadButton button)
{
    for (const auto& [id, pad] : pads)
        if (pad.holdsButton(button))
            return true;
    return false;
}

// SDL numbers the pads it opens in the order they come, never reusing a
// number, so the map's order is the order of connection.
bool Display::padHolds(size_t pad, PadButton button)
{
    if (pad >= pads.size())
        return false;
    auto found = pads.begin();
    std::advance(found, static_cast<std::ptrdiff_t>(pad));
    return found->second.holdsButton(button);
}

size_t Display::padCount() { return pads.size(); }

Viewport Display::viewport() { return laidOut; }

void Display::flip()
{
    if (window)
        SDL_GL_SwapWindow(window);
}

#ifndef __EMSCRIPTEN__
namespace {

// Short enough that a close, a SIGTERM (which SDL turns into a quit event) or
// the Escape of a replay's viewer is acted on at once, however long the frame.
constexpr uint32_t sleepSliceMs = 10;

// Looks at the queue without taking anything off it: the next keepAlive()
// handles these events as ever.
bool leaveRequestWaiting()
{
    SDL_PumpEvents();
    if (windowClosed || SDL_HasEvent(SDL_QUIT))
        return true;
    SDL_Event events[32];
    const int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < count; ++i)
        if (events[i].key.keysym.sym == SDLK_ESCAPE)
            return true;
    return false;
}

} // namespace
#endif

void Display::sleep(uint32_t milliseconds)
{
#ifdef __EMSCRIPTEN__
    // Nothing may block a page: the browser paces the frames itself.
    (void)milliseconds;
#else
    const uint32_t start = SDL_GetTicks();
    for (;;) {
        const uint32_t slept = SDL_GetTicks() - start;
        if (slept >= milliseconds || leaveRequestWaiting())
            return;
        SDL_Delay(std::min(milliseconds - slept, sleepSliceMs));
    }
#endif
}

bool Display::closeRequested() { return windowClosed; }

void Display::keepAlive()
{
    applyWaitingChanges();
    focusLostThisPump = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            windowClosed = true;
            publish(Key::Escape);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKeyEvent(event.key);
            break;
        case SDL_TEXTINPUT:
            handleTextEvent(event.text);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
#ifndef __EMSCRIPTEN__
        case SDL_SYSWMEVENT:
            // A window manager that makes the window as large as SDL already
            // believed it was changes the window without any SDL event.
            if (x11::isReconfigured(window, event.syswm.msg))
                relayOut();
            break;
#endif
        default:
            handlePadEvent(event);
            break;
        }
    }
}

} // namespace platform

#ifdef __EMSCRIPTEN__
// The page's full-screen button (web/shell.html), as Alt+Enter. The button
// calls it as the mouse goes down; SDL then asks the browser as it comes up,
// in the one kind of moment a browser lets a page take the screen.
extern "C" EMSCRIPTEN_KEEPALIVE void korvaneToggleFullscreen() { platform::toggleFullscreen(); }
#endif
