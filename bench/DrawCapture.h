#pragma once

#include <functional>
#include <vector>

// The floor for a frame's drawing. Every glDrawArrays the game makes while a
// frame is captured is caught on its way to OpenGL (the benchmark programs are
// linked with --wrap=glDrawArrays): its vertices, its primitive and the
// texture bound for it. The captured frame keeps them merged by texture (and
// by line width, for lines), so that drawing it back is one vertex-array draw
// call per texture: the same quads over the same pixels with the same
// pictures, and nothing of the game's own work.
class DrawCapture {
public:
    struct Vertex {
        float x, y, u, v;
        unsigned char r, g, b, a;
    };
    struct Batch {
        unsigned int texture = 0;
        unsigned int primitive = 0;
        float lineWidth = 1.0f;
        std::vector<Vertex> vertices;
    };
    using Frame = std::vector<Batch>; // in the order each texture was first used

    // Runs one frame's drawing (which still reaches the screen) and keeps
    // what it sent.
    static Frame capture(const std::function<void()>& drawFrame);

    // Clears the picture and draws the frame back, one draw call a batch. The
    // texture and line width bound before are bound again afterwards, so that
    // the game's drawing finds the state it left.
    static void draw(const Frame& frame);

    static int quads(const Frame& frame);
};
