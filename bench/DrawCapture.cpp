#include "DrawCapture.h"

#include <GL/gl.h>
#include <cstring>
#include <stdexcept>

extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count);
}

namespace {

DrawCapture::Frame* capturing = nullptr;

// The client array of one attribute, as the drawing layer set it up.
struct Array {
    const unsigned char* data;
    GLint stride;
};

Array clientArray(GLenum pointer, GLenum size, GLenum type, GLenum stride, GLint wantedSize, GLenum wantedType,
                  GLint elementBytes)
{
    GLint s = 0, t = 0, st = 0;
    glGetIntegerv(size, &s);
    glGetIntegerv(type, &t);
    glGetIntegerv(stride, &st);
    if (s != wantedSize || static_cast<GLenum>(t) != wantedType)
        throw std::runtime_error("captured a draw call whose vertices are laid out unlike the drawing layer's");
    void* data = nullptr;
    glGetPointerv(pointer, &data);
    return {static_cast<const unsigned char*>(data), st != 0 ? st : wantedSize * elementBytes};
}

DrawCapture::Batch& batchFor(DrawCapture::Frame& frame, unsigned int texture, GLenum primitive, float lineWidth)
{
    for (DrawCapture::Batch& batch : frame)
        if (batch.texture == texture && batch.primitive == primitive && batch.lineWidth == lineWidth)
            return batch;
    frame.push_back({texture, primitive, lineWidth, {}});
    return frame.back();
}

void keep(GLenum mode, GLint first, GLsizei count)
{
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    GLfloat lineWidth = 1.0f;
    if (mode == GL_LINES)
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    const Array xy = clientArray(GL_VERTEX_ARRAY_POINTER, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE,
                                 GL_VERTEX_ARRAY_STRIDE, 2, GL_FLOAT, sizeof(float));
    const Array uv = clientArray(GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_SIZE,
                                 GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_COORD_ARRAY_STRIDE, 2, GL_FLOAT,
                                 sizeof(float));
    const Array rgba = clientArray(GL_COLOR_ARRAY_POINTER, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE,
                                   GL_COLOR_ARRAY_STRIDE, 4, GL_UNSIGNED_BYTE, 1);
    DrawCapture::Batch& batch = batchFor(*capturing, static_cast<unsigned int>(texture), mode, lineWidth);
    for (GLint i = first; i < first + count; ++i) {
        DrawCapture::Vertex v;
        std::memcpy(&v.x, xy.data + i * xy.stride, 2 * sizeof(float));
        std::memcpy(&v.u, uv.data + i * uv.stride, 2 * sizeof(float));
        std::memcpy(&v.r, rgba.data + i * rgba.stride, 4);
        batch.vertices.push_back(v);
    }
}

} // namespace

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    if (capturing)
        keep(mode, first, count);
    __real_glDrawArrays(mode, first, count);
}

DrawCapture::Frame DrawCapture::capture(const std::function<void()>& drawFrame)
{
    Frame frame;
    capturing = &frame;
    try {
        drawFrame();
    } catch (...) {
        capturing = nullptr;
        throw;
    }
    capturing = nullptr;
    return frame;
}

void DrawCapture::draw(const Frame& frame)
{
    GLint boundTexture = 0;
    GLfloat lineWidth = 1.0f;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Batch& batch : frame) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        if (batch.primitive == GL_LINES)
            glLineWidth(batch.lineWidth);
        const Vertex& v = batch.vertices.front();
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &v.x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v.u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &v.r);
        __real_glDrawArrays(batch.primitive, 0, static_cast<GLsizei>(batch.vertices.size()));
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glLineWidth(lineWidth);
}

int DrawCapture::quads(const Frame& frame)
{
    size_t vertices = 0;
    for (const Batch& batch : frame)
        if (batch.primitive == GL_QUADS)
            vertices += batch.vertices.size();
    return static_cast<int>(vertices / 4);
}
