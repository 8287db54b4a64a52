// The 1024x768 picture letterboxed into any drawable, a window resize reaching
// the GL viewport by the next picture, and Alt+Enter switching to full screen without the game
// seeing an Enter. SDL is used directly only to play the window system's part.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "render/Canvas.h"

using platform::Display;
using platform::Key;
using platform::Keyboard;
using platform::Viewport;

namespace {

Viewport currentGlViewport()
{
    GLint view[4] = {};
    glGetIntegerv(GL_VIEWPORT, view);
    return {view[0], view[1], view[2], view[3]};
}

void expectViewport(const Viewport& actual, const Viewport& expected, const std::string& what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.height, expected.height) << what;
}

void pushKey(Uint32 type, SDL_Keycode code, Uint16 modifiers)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

bool isFullscreen() { return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN) != 0; }

} // namespace

TEST(Letterbox, FitsThePictureCentredInAnyDrawable)
{
    struct Case {
        int width, height;
        Viewport expected;
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}},
        {2048, 1536, {0, 0, 2048, 1536}}, // HiDPI: twice the pixels, no bars
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 600, {0, 0, 800, 600}},
        {1000, 1000, {0, 125, 1000, 750}},
        {1280, 1024, {0, 32, 1280, 960}},
        {1025, 769, {0, 0, 1025, 769}}, // rounds to the nearest pixel, never past the edge
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}}, // a minimised window
    };
    for (const Case& c : cases)
        expectViewport(platform::letterbox(c.width, c.height), c.expected,
                       std::to_string(c.width) + "x" + std::to_string(c.height));
}

TEST(Letterbox, FollowsTheWindowWhenItIsResized)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    for (auto [width, height] : std::vector<std::pair<int, int>>{{1280, 720}, {1024, 768}}) {
        SDL_SetWindowSize(window, width, height);
        Display::keepAlive();
        // The frame loop hands the new place on; the next picture starts there.
        render::setViewport(Display::viewport());
        render::clear();
        int drawableWidth = 0, drawableHeight = 0;
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        ASSERT_EQ(drawableWidth, width) << "the offscreen window did not take the new size";
        expectViewport(currentGlViewport(), platform::letterbox(width, height),
                       std::to_string(width) + "x" + std::to_string(height));
    }
}

TEST(FullscreenToggle, AltEnterSwitchesTheWindowAndIsNoEnterForTheGame)
{
    std::vector<Key> pressed;
    auto connection = Keyboard::onKeyPress([&pressed](Key key, int) { pressed.push_back(key); });
    const bool wasFullscreen = isFullscreen();

    pushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    Display::keepAlive();
    EXPECT_NE(isFullscreen(), wasFullscreen);
    EXPECT_FALSE(Keyboard::isDown(Key::Enter));
    EXPECT_TRUE(pressed.empty()) << "the game saw a key press";
    pushKey(SDL_KEYUP, SDLK_RETURN, 0);
    pushKey(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT);
    Display::keepAlive();
    EXPECT_EQ(isFullscreen(), wasFullscreen) << "a second Alt+Enter switches back";
    EXPECT_FALSE(Keyboard::isDown(Key::Enter));
    pushKey(SDL_KEYUP, SDLK_KP_ENTER, 0);
    expectViewport(currentGlViewport(), {0, 0, 1024, 768}, "back in the 1024x768 window");

    // Without Alt, Enter is the game's as always.
    pushKey(SDL_KEYDOWN, SDLK_RETURN, 0);
    Display::keepAlive();
    EXPECT_TRUE(Keyboard::isDown(Key::Enter));
    EXPECT_EQ(pressed, std::vector<Key>{Key::Enter});
    EXPECT_EQ(isFullscreen(), wasFullscreen);
    pushKey(SDL_KEYUP, SDLK_RETURN, 0);
    Display::keepAlive();
    EXPECT_FALSE(Keyboard::isDown(Key::Enter));
}

TEST(KeyEvents, AKeyTappedWithinOneEventPumpIsDownForOneFrame)
{
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, 0);
    pushKey(SDL_KEYUP, SDLK_ESCAPE, 0);
    Display::keepAlive();
    EXPECT_TRUE(Keyboard::isDown(Key::Escape)) << "the quick tap is seen by the next frame";
    Display::keepAlive();
    EXPECT_FALSE(Keyboard::isDown(Key::Escape)) << "and released at the pump after it";

    pushKey(SDL_KEYDOWN, SDLK_LEFT, 0);
    Display::keepAlive();
    pushKey(SDL_KEYUP, SDLK_LEFT, 0);
    Display::keepAlive();
    EXPECT_FALSE(Keyboard::isDown(Key::Left)) << "a key held across pumps is released at once";
}

// Three taps of Down and then one of Enter in one pump (a slow frame, or keys
// sent faster than the frames) are four presses in the order they were made,
// each down for a frame and up for the next: three steps down a menu, then
// the choice, never the choice first.
TEST(KeyEvents, TapsQuickerThanTheFramesAreEachSeenInTurnAndInOrder)
{
    for (int tap = 0; tap < 3; ++tap) {
        pushKey(SDL_KEYDOWN, SDLK_DOWN, 0);
        pushKey(SDL_KEYUP, SDLK_DOWN, 0);
    }
    pushKey(SDL_KEYDOWN, SDLK_RETURN, 0);
    pushKey(SDL_KEYUP, SDLK_RETURN, 0);
    std::string seen;
    for (int frame = 0; frame < 10; ++frame) {
        Display::keepAlive();
        seen += Keyboard::isDown(Key::Down) ? 'D' : Keyboard::isDown(Key::Enter) ? 'E' : '.';
    }
    EXPECT_EQ(seen, "D.D.DE....");

    // A key pressed again and again in one pump, far past what is kept
    // waiting, still ends up as it really is, let go, and within a second of
    // frames: what waits is bounded.
    for (int tap = 0; tap < 100; ++tap) {
        pushKey(SDL_KEYDOWN, SDLK_UP, 0);
        pushKey(SDL_KEYUP, SDLK_UP, 0);
    }
    for (int frame = 0; frame < 100; ++frame)
        Display::keepAlive();
    EXPECT_FALSE(Keyboard::isDown(Key::Up));
}
