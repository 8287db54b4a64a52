#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Sprite.h"
#include "render/Colour.h"
#include "render/Transform.h"

// The one place that talks to OpenGL: one shader program, that runs on
// OpenGL 2.1 and on WebGL 1, draws everything, and every GL object (the
// pictures' textures, the buffers, the viewport) is made and kept here.
// Everything drawn is queued as quads and sent in as few draw calls as the
// picture allows: one per run of the same picture (lines are quads of a plain
// white one). Things appear on screen in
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

// Sets up the drawing state once the OpenGL context exists: the program and
// its buffers, blending, the viewport. Once a program, for its one context.
void setUp();

// Where in the drawable the 1024 x 768 picture goes, from the next clear() on.
void setViewport(const platform::Viewport& view);

// Clears the whole picture to black.
void clear();

// Sends whatever is queued.
void flush();

// Sends everything queued for the frame on to OpenGL and asks the driver to
// start on it now rather than at the swap. A software renderer (llvmpipe)
// rasterises on threads of its own once a frame is handed over, so the frame
// loop can get on with other work while the picture is drawn; the swap that
// follows still shows only the finished picture.
void submit();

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

// For the benchmarks' floors: each run of quads as it is sent, with its
// picture and its corners (four a quad, in drawing order), and a run drawn
// back with none of the game's own work.
struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};
struct Run {
    platform::Texture::Picture* picture = nullptr;
    std::vector<Vertex> vertices;
};
// Every run sent from now on is added to `runs`, until this is called with
// nullptr.
void recordRuns(std::vector<Run>* runs);
void drawRun(const Run& run);

} // namespace render
