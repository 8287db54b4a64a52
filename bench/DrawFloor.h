#pragma once

#include <functional>
#include <vector>

#include "platform/Texture.h"

// The floor for a frame's drawing: the very geometry that frames of the scene
// send through OpenGL, captured in feedback mode (window coordinates, colour
// and texture coordinates of every polygon after clipping), drawn back as one
// glBegin/glEnd batch of triangles with a single texture and no state change
// in between. Each polygon is kept as its fan of triangles; a quad on screen is
// two of them, so the quad count is the triangle count over two.
class DrawFloor {
public:
    DrawFloor();

    // Runs one frame's drawing in feedback mode and keeps its geometry.
    void capture(const std::function<void()>& drawFrame);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    int quads(int frame) const;
    double averageQuads() const;

    // Clears the screen and draws the captured frame in one batch.
    void draw(int frame) const;

private:
    struct Vertex {
        float x, y;
        float r, g, b, a;
        float s, t;
    };
    using Triangles = std::vector<Vertex>;

    static Triangles parseFeedback(const std::vector<float>& buffer, int size);

    std::vector<Triangles> frames_;
    platform::Texture texture_;
};
