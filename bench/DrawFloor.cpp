/*
 * Takes a frame's polygons from OpenGL feedback, unpacks them into triangles and replays them in
 * immediate mode. Each capture appends one frame. The frame numbers given to the counting and
 * drawing methods index that list unchecked, from 0 in capture order.
 */
#include "DrawFloor.h"

#include <GL/gl.h>
#include <stdexcept>

#include "core/Globals.h"

namespace {

// Room for the busiest frame: 11 floats per vertex, three vertices a triangle.
constexpr int feedbackFloats = 4 << 20;
// GL_3D_COLOR_TEXTURE: x, y, z, then RGBA, then s, t, r, q.
constexpr int floatsPerVertex = 11;

} // namespace

DrawFloor::DrawFloor() : texture_(resourceManager->texture("Graphics/bullet_particle")) {}

void DrawFloor::capture(const std::function<void()>& drawFrame)
{
    std::vector<float> buffer(feedbackFloats);
    glFeedbackBuffer(feedbackFloats, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawFrame();
    // Leaving feedback mode returns the number of floats written, or a negative value if the
    // buffer overflowed.
    const int size = glRenderMode(GL_RENDER);
    if (size < 0)
        throw std::runtime_error("feedback buffer too small for one frame");
    frames_.push_back(parseFeedback(buffer, size));
}

// Polygons become fans of triangles; other tokens (points, lines, pixel
// operations) carry no quads and are skipped by their size.
DrawFloor::Triangles DrawFloor::parseFeedback(const std::vector<float>& buffer, int size)
{
    Triangles triangles;
    auto vertexAt = [&buffer](int index) {
        const float* v = &buffer[static_cast<size_t>(index)];
        // Window y counts up from the bottom, so it is flipped against a height of 768: 700
        // becomes 68. Depth, r and q are dropped.
        return Vertex{v[0], 768.0f - v[1], v[3], v[4], v[5], v[6], v[7], v[8]};
    };
    for (int i = 0; i < size;) {
        const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i++)]);
        if (token == GL_POLYGON_TOKEN) {
            const int count = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            // The triangles share the polygon's first vertex: four corners give (0, 1, 2) and (0,
            // 2, 3), and i then moves on by 44 floats.
            for (int k = 2; k < count; ++k) {
                triangles.push_back(vertexAt(i));
                triangles.push_back(vertexAt(i + (k - 1) * floatsPerVertex));
                triangles.push_back(vertexAt(i + k * floatsPerVertex));
            }
            i += count * floatsPerVertex;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 2 * floatsPerVertex;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            i += floatsPerVertex; // point, bitmap, draw and copy pixel
        }
    }
    return triangles;
}

int DrawFloor::quads(int frame) const
{
    // Two triangles of three vertices make a quad; one clipped to five corners has nine vertices,
    // and the division rounds the frame's total down.
    return static_cast<int>(frames_[static_cast<size_t>(frame)].size() / 6);
}

double DrawFloor::averageQuads() const
{
    double total = 0.0;
    for (int i = 0; i < frameCount(); ++i)
        total += quads(i);
    return frames_.empty() ? 0.0 : total / frameCount();
}

void DrawFloor::draw(int frame) const
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    texture_.bind();
    glBegin(GL_TRIANGLES);
    for (const Vertex& v : frames_[static_cast<size_t>(frame)]) {
        glColor4f(v.r, v.g, v.b, v.a);
        glTexCoord2f(v.s, v.t);
        glVertex2f(v.x, v.y);
    }
    glEnd();
    // The current colour outlives the batch, so white is restored to keep later drawing from being
    // tinted.
    glColor3f(1, 1, 1);
}
