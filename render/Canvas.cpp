#include "render/Canvas.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Arena.h"

namespace render {

namespace {

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct Colour8 {
    uint8_t r, g, b, a;
};

float clamped(float value) { return std::clamp(value, 0.0f, 1.0f); }

uint8_t toByte(float value) { return uint8_t(std::lround(value * 255.0f)); }

// One blend function serves pictures laid over and pictures added, so both
// share a batch: the texture stages multiply each texel's colour by its own
// opacity and by this colour (setUpTextureStages), and the screen keeps (1 - alpha) of
// what is beneath. A picture laid over carries its opacity in alpha; an added
// one carries none, so what is beneath shows through whole. Each part is
// clamped first, as OpenGL clamps a colour before it blends.
Colour8 premultiplied(Colour colour, Blend blend)
{
    const float a = clamped(colour.a);
    return {toByte(clamped(colour.r) * a), toByte(clamped(colour.g) * a), toByte(clamped(colour.b) * a),
            blend == Blend::Over ? toByte(a) : uint8_t(0)};
}

// A vertex colour of all zeros gives a fragment of all zeros, which the blend
// function (1, 1 - alpha) adds to the screen unchanged: such a quad (a spark
// or puff faded out in all but name) is left out, exactly.
bool changesNothing(Colour8 shade) { return (shade.r | shade.g | shade.b | shade.a) == 0; }

// The queue: vertices that share a texture, a kind of primitive and a line
// width. Lines are drawn with a plain white texture, so nothing switches
// texturing off and on.
class Queue {
public:
    void use(unsigned int texture, GLenum primitive, float lineWidth)
    {
        if (texture == texture_ && primitive == primitive_ && lineWidth == lineWidth_)
            return;
        flush();
        texture_ = texture;
        primitive_ = primitive;
        lineWidth_ = lineWidth;
    }

    void add(const Vertex& vertex) { vertices_.push_back(vertex); }

    void flush()
    {
        if (vertices_.empty())
            return;
        applyState();
        const Vertex& first = vertices_.front();
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &first.x);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &first.u);
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), &first.r);
        glDrawArrays(primitive_, 0, GLsizei(vertices_.size()));
        ++stats_.drawCalls;
        vertices_.clear();
    }

    // A new context starts with nothing bound.
    void forgetState(unsigned int white)
    {
        vertices_.clear();
        bound_ = 0;
        drawnLineWidth_ = 1.0f;
        white_ = white;
    }

    unsigned int white() const { return white_; }

    Stats stats_;

private:
    void applyState()
    {
        if (texture_ != bound_) {
            glBindTexture(GL_TEXTURE_2D, texture_);
            bound_ = texture_;
            ++stats_.textureBinds;
        }
        if (primitive_ == GL_LINES && lineWidth_ != drawnLineWidth_) {
            glLineWidth(lineWidth_);
            drawnLineWidth_ = lineWidth_;
        }
    }

    std::vector<Vertex> vertices_;
    unsigned int texture_ = 0;
    GLenum primitive_ = GL_QUADS;
    float lineWidth_ = 1.0f;
    unsigned int bound_ = 0;
    float drawnLineWidth_ = 1.0f;
    unsigned int white_ = 0;
};

Queue queue;

float lerp(float from, float to, float t) { return from + (to - from) * t; }

// Adds a quad whose corners come in drawing order: top-left, top-right,
// bottom-right, bottom-left of its texture rectangle.
void quad(const Point (&corners)[4], const Rect& uv, Colour8 colour)
{
    const float us[4] = {uv.left, uv.right, uv.right, uv.left};
    const float vs[4] = {uv.top, uv.top, uv.bottom, uv.bottom};
    for (int i = 0; i < 4; ++i)
        queue.add({corners[i].x, corners[i].y, us[i], vs[i], colour.r, colour.g, colour.b, colour.a});
    const float ax = corners[1].x - corners[0].x, ay = corners[1].y - corners[0].y;
    const float bx = corners[3].x - corners[0].x, by = corners[3].y - corners[0].y;
    queue.stats_.coveredPixels += std::fabs(ax * by - ay * bx);
    ++queue.stats_.quads;
}

unsigned int makeWhiteTexture()
{
    const uint8_t white[4] = {255, 255, 255, 255};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return id;
}

// Stage 0 multiplies the filtered texel's colour by its filtered opacity, and
// stage 1 multiplies that by the vertex colour; the opacity is the texel's
// times the vertex's. The sum is what blending by source alpha gives with
// pictures as painted, so no picture has to be stored premultiplied, and a
// filtered edge between a clear and a covered texel looks as it always did.
void setUpTextureStages()
{
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, queue.white()); // stage 1 reads no texel, but must be enabled
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

} // namespace

void sprite(const platform::Sprite& picture, const Rect& place, const Transform& frame, Colour colour, Blend blend,
            const Rect& part)
{
    if (picture.width <= 0 || picture.height <= 0 || part.right <= part.left || part.bottom <= part.top)
        return;
    const Colour8 shade = premultiplied(colour, blend);
    if (changesNothing(shade))
        return;
    queue.use(picture.texture.id(), GL_QUADS, 0.0f);
    const float across = (place.right - place.left) / (part.right - part.left);
    const float down = (place.bottom - place.top) / (part.bottom - part.top);
    for (const platform::SpritePiece& piece : picture.pieces) {
        // The piece as a part of the whole picture, cut to the part shown.
        const float pieceLeft = piece.left / float(picture.width), pieceRight = piece.right / float(picture.width);
        const float pieceTop = piece.top / float(picture.height), pieceBottom = piece.bottom / float(picture.height);
        const float left = std::max(pieceLeft, part.left), right = std::min(pieceRight, part.right);
        const float top = std::max(pieceTop, part.top), bottom = std::min(pieceBottom, part.bottom);
        if (right <= left || bottom <= top)
            continue;
        const Rect uv{lerp(piece.u0, piece.u1, (left - pieceLeft) / (pieceRight - pieceLeft)),
                      lerp(piece.v0, piece.v1, (top - pieceTop) / (pieceBottom - pieceTop)),
                      lerp(piece.u0, piece.u1, (right - pieceLeft) / (pieceRight - pieceLeft)),
                      lerp(piece.v0, piece.v1, (bottom - pieceTop) / (pieceBottom - pieceTop))};
        const float x0 = place.left + (left - part.left) * across, x1 = place.left + (right - part.left) * across;
        const float y0 = place.top + (top - part.top) * down, y1 = place.top + (bottom - part.top) * down;
        quad({frame.apply(x0, y0), frame.apply(x1, y0), frame.apply(x1, y1), frame.apply(x0, y1)}, uv, shade);
    }
}

void centredSprite(const platform::Sprite& picture, float halfSize, const Transform& frame, Colour colour, Blend blend)
{
    sprite(picture, {-halfSize, -halfSize, halfSize, halfSize}, frame, colour, blend);
}

void fill(const Rect& place, const Transform& frame, Colour colour)
{
    queue.use(queue.white(), GL_QUADS, 0.0f);
    quad({frame.apply(place.left, place.top), frame.apply(place.right, place.top),
          frame.apply(place.right, place.bottom), frame.apply(place.left, place.bottom)},
         {0, 0, 1, 1}, premultiplied(colour, Blend::Over));
}

void lineLoop(const std::vector<Point>& points, const Transform& frame, Colour colour, float width)
{
    queue.use(queue.white(), GL_LINES, width);
    const Colour8 shade = premultiplied(colour, Blend::Over);
    for (size_t i = 0; i < points.size(); ++i) {
        const Point from = frame.apply(points[i].x, points[i].y);
        const Point to = frame.apply(points[(i + 1) % points.size()].x, points[(i + 1) % points.size()].y);
        queue.add({from.x, from.y, 0, 0, shade.r, shade.g, shade.b, shade.a});
        queue.add({to.x, to.y, 0, 0, shade.r, shade.g, shade.b, shade.a});
        queue.stats_.coveredPixels += std::hypot(to.x - from.x, to.y - from.y) * width;
    }
}

void text(const platform::Font& font, platform::Align align, int x, int y, const std::string& text, int extraSpacing,
          Colour colour)
{
    queue.use(font.texture().id(), GL_QUADS, 0.0f);
    const Colour8 shade = premultiplied(colour, Blend::Over);
    for (const platform::GlyphQuad& g : font.layout(align, x, y, text, extraSpacing))
        quad({{g.left, g.top}, {g.right, g.top}, {g.right, g.bottom}, {g.left, g.bottom}}, {g.u0, g.v0, g.u1, g.v1},
             shade);
}

void setUp()
{
    queue.forgetState(makeWhiteTexture());
    setUpTextureStages();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glShadeModel(GL_FLAT);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, screenWidth, screenHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void clear()
{
    queue.flush();
    glClear(GL_COLOR_BUFFER_BIT);
}

void flush() { queue.flush(); }

void finish()
{
    queue.flush();
    glFinish();
}

const Stats& stats() { return queue.stats_; }

void resetStats() { queue.stats_ = Stats{}; }

} // namespace render
