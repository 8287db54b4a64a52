#pragma once

#include <cstdint>
#include <vector>

#include "menus/MenuArt.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"
#include "view/Look.h"
#include "view/ViewFlags.h"
#include "view/WorldPictures.h"

// Every test process gets one real OpenGL context (SDL's offscreen driver),
// the game's resources and font, the game's fixed GL state, and a clock that
// only moves when a test moves it. Every test then starts from the same
// process-wide state, whatever ran before it in the process: the random
// generator seeded with testSeed, the clock at startClock, no key held, the
// settings and the sounds asked for as at start-up, and the star field as
// built.
namespace testing_support {

constexpr unsigned testSeed = 1; // what the game's generator starts from when nothing seeds it
constexpr uint32_t startClock = 100000;

struct Pixel {
    uint8_t r, g, b, a;
};

// Reads one pixel of the back buffer in screen coordinates (origin top left).
Pixel readPixel(int x, int y);

// Sends what is queued, then clears the screen to black.
void clearScreen();

// A picture of width x height RGBA texels, top row first, sampled without
// filtering so that every texel keeps its colour on screen. Making it leaves
// the texture binding as it was, as the game's loading does. Like the game's
// pictures it is never deleted: the drawing layer remembers the texture it
// bound last, and would go on believing a deleted one bound.
platform::Sprite makeSprite(int width, int height, const std::vector<uint8_t>& rgba);

// What the game's views draw with: the pictures, loaded once for the process
// as the app loads them, and what a game shows as it starts (no outlines, the
// backdrop's images).
const view::WorldPictures& pictures();
view::ViewFlags viewFlags();

// The game's font, loaded once for the process as the app loads it: what the
// modes and the text functions under test print in.
const platform::Font& testFont();

// The font and the pictures together, as the frame loop hands them to every
// mode's draw.
const view::Look& testLook();

// The resources the font and the pictures come from, for any picture by name.
platform::ResourceManager& testResources();

// The menus' pictures, looked up once in the test process's resources.
const MenuPictures& testMenuPictures();

} // namespace testing_support
