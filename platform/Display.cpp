#include "platform/Display.h"

#include <GL/gl.h>
#include <SDL.h>
#include <algorithm>
#include <string>

#include "platform/Error.h"
#include "platform/Keyboard.h"
#include "platform/NetSession.h"

namespace platform {

namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

Key keyFromSdl(SDL_Keycode code)
{
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDLK_KP_1));
    switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_KP_0: return Key::Num0;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD: return Key::Period;
    default: return Key::Unknown;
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
    case Key::Enter: return 13;
    case Key::Backspace: return 8;
    default: return -1;
    }
}

void handleKeyEvent(const SDL_KeyboardEvent& event)
{
    Key key = keyFromSdl(event.keysym.sym);
    bool down = event.type == SDL_KEYDOWN;
    if (key != Key::Unknown && !event.repeat)
        Keyboard::setDown(key, down);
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

} // namespace

void Display::setVideoMode(int width, int height, bool fullscreen, const std::string& title)
{
    close();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, flags);
    if (!window)
        throw Error(std::string("Could not open a ") + std::to_string(width) + "x" +
                    std::to_string(height) + " window: " + SDL_GetError());
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string reason = SDL_GetError();
        close();
        throw Error("Could not create an OpenGL context: " + reason);
    }
    SDL_GL_SetSwapInterval(1);
    // Text input stays off until a name or an address is edited.
    SDL_StopTextInput();
    Keyboard::releaseAll();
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

void Display::applyViewport()
{
    int drawableWidth = logicalWidth;
    int drawableHeight = logicalHeight;
    if (window)
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    // The largest 4:3 rectangle that fits, centred, with black bars around it.
    float scale = std::min(drawableWidth / float(logicalWidth), drawableHeight / float(logicalHeight));
    int viewWidth = int(logicalWidth * scale + 0.5f);
    int viewHeight = int(logicalHeight * scale + 0.5f);
    glViewport((drawableWidth - viewWidth) / 2, (drawableHeight - viewHeight) / 2, viewWidth, viewHeight);
}

void Display::flip()
{
    if (window)
        SDL_GL_SwapWindow(window);
}

void Display::sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

void Display::keepAlive()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            Keyboard::setDown(Key::Escape, true);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKeyEvent(event.key);
            break;
        case SDL_TEXTINPUT:
            handleTextEvent(event.text);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                applyViewport();
                glClear(GL_COLOR_BUFFER_BIT);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys released while another window has the focus never reach us.
                bool closing = Keyboard::isDown(Key::Escape);
                Keyboard::releaseAll();
                Keyboard::setDown(Key::Escape, closing);
            }
            break;
        default:
            break;
        }
    }
    NetSession::pollAll();
}

} // namespace platform
