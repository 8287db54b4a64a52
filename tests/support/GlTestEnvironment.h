#pragma once

#include <cstdint>

// Every test process gets one real OpenGL context (SDL's offscreen driver),
// the game's resources and font, the game's fixed GL state, and a clock that
// only moves when a test moves it.
namespace testing_support {

struct Pixel {
    uint8_t r, g, b, a;
};

// Reads one pixel of the back buffer in screen coordinates (origin top left).
Pixel readPixel(int x, int y);

// Sends what is queued, then clears the screen to black.
void clearScreen();

} // namespace testing_support
