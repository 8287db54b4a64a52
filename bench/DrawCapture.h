#pragma once

#include <functional>
#include <vector>

#include "render/Canvas.h"

// The floor for a frame's drawing. Every run of quads the drawing layer sends
// while a frame is captured is kept: its picture and its vertices. The
// captured frame keeps them merged by picture, so that drawing it back is one
// draw call per picture through the same program: the same quads over the
// same pixels with the same pictures, and nothing of the game's own work.
class DrawCapture {
public:
    using Vertex = render::Vertex;
    using Batch = render::Run;
    using Frame = std::vector<Batch>; // in the order each picture was first used

    // Runs one frame's drawing (which still reaches the screen) and keeps
    // what it sent.
    static Frame capture(const std::function<void()>& drawFrame);

    // Clears the picture and draws the frame back, one draw call a batch.
    static void draw(const Frame& frame);

    static int quads(const Frame& frame);
};
