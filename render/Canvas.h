#pragma once

#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Sprite.h"
#include "render/Colour.h"
#include "render/Transform.h"

// The one place above platform/ that talks to OpenGL. Everything drawn is
// queued here and sent in as few draw calls as the picture allows: one per run
// of the same texture (or of lines of one width). Things appear on screen in
// the order they were queued. Call flush() before the picture is shown or
// read back.
namespace render {

// A rectangle in some frame: left, top, right, bottom. A rectangle whose
// left lies right of its right shows a picture mirrored, and likewise for top
// and bottom.
struct Rect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The whole of a picture, as a part of it (0..1 across and down).
constexpr Rect wholePicture{0.0f, 0.0f, 1.0f, 1.0f};

// Shows `part` of the sprite's picture stretched over `place` in `frame`.
void sprite(const platform::Sprite& sprite, const Rect& place, const Transform& frame, Colour colour = white,
            Blend blend = Blend::Over, const Rect& part = wholePicture);

// A picture centred on the frame's origin, 2 * halfSize square.
void centredSprite(const platform::Sprite& picture, float halfSize, const Transform& frame, Colour colour = white,
                   Blend blend = Blend::Over);

// A rectangle of plain colour, laid over what is there by the colour's alpha.
void fill(const Rect& place, const Transform& frame, Colour colour);

// A closed outline through the points, lines `width` pixels wide.
void lineLoop(const std::vector<Point>& points, const Transform& frame, Colour colour, float width);

// Text laid out by the font, in screen pixels.
void text(const platform::Font& font, platform::Align align, int x, int y, const std::string& text,
          int extraSpacing = 1, Colour colour = white);

// Sets up the drawing state once the OpenGL context exists: blending,
// texturing, the 1024 x 768 projection.
void setUp();

// Clears the whole picture to black.
void clear();

// Sends whatever is queued.
void flush();

// Sends whatever is queued and waits until the GPU has drawn it all, for
// timing.
void finish();

// What drawing has cost since the last reset: draw calls, texture binds, and
// the pixels covered by every quad and line (the work a fill-bound renderer
// does; overlapping pixels count each time).
struct Stats {
    int drawCalls = 0;
    int textureBinds = 0;
    int quads = 0;
    double coveredPixels = 0.0;
};
const Stats& stats();
void resetStats();

} // namespace render
