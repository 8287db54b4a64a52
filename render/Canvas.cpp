#include "render/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/Arena.h"
#include "core/GameMath.h"
#include "platform/Error.h"
#include "render/Gl.h"

namespace render {

namespace {

struct Colour8 {
    uint8_t r, g, b, a;
};

// The attributes' places, fixed before the program is linked.
enum Attribute : GLuint { position, texel, colour };

// Vertices are numbered by 16 bits, all that WebGL 1 can be sure of, so one
// call draws at most this many quads.
constexpr size_t maxQuadsPerCall = 65536 / 4;

// The screen's pixels, y down, onto OpenGL's clip square: what the
// projection used to do.
const char* const vertexShader = R"(
uniform vec2 pixelToClip;
attribute vec2 position;
attribute vec2 texel;
attribute vec4 colour;
varying vec2 texelAt;
varying vec4 shade;
void main()
{
    texelAt = texel;
    shade = colour;
    gl_Position = vec4(position.x * pixelToClip.x - 1.0, 1.0 - position.y * pixelToClip.y, 0.0, 1.0);
}
)";

// Each texel's colour is multiplied by its own opacity and by the vertex
// colour, and the opacity is the texel's times the vertex's; with the blend
// function (1, 1 - alpha) that is what blending by source alpha gives with
// pictures as painted, so no picture has to be stored premultiplied, and a
// filtered edge between a clear and a covered texel looks as it always did.
const char* const fragmentShader = R"(
uniform sampler2D picture;
varying vec2 texelAt;
varying vec4 shade;
void main()
{
    vec4 texel = texture2D(picture, texelAt);
    gl_FragColor = vec4(texel.rgb * texel.a, texel.a) * shade;
}
)";

#ifdef __EMSCRIPTEN__
const char* const shaderPreamble = "#version 100\n"
                                   "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n"
                                   "#else\nprecision mediump float;\n#endif\n";
#else
const char* const shaderPreamble = "#version 120\n";
#endif

float clamped(float value) { return std::clamp(value, 0.0f, 1.0f); }

uint8_t toByte(float value) { return uint8_t(std::lround(value * 255.0f)); }

// One blend function serves pictures laid over and pictures added, so both
// share a batch: the fragment step multiplies each texel's colour by its own
// opacity and by this colour, and the screen keeps (1 - alpha) of what is
// beneath. A picture laid over carries its opacity in alpha; an added one
// carries none, so what is beneath shows through whole. Each part is clamped
// first, as OpenGL clamps a colour before it blends.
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

// What no one can see is left out. A fragment is at most its texel's opacity
// times the brightest part of the quad's colour (colour and opacity alike,
// since a picture laid over dims what is beneath by its opacity), so where
// a picture is faint enough, or a quad dim enough, that the product is no
// more than this (of 255), the pixel would barely change: smoke and sparks
// fading out, and the soft margins of their pictures. Left out one quad at a
// time; where many such quads overlap, their leavings add up.
constexpr int unseenChange = 3;

// For each brightest colour part (0..255), the first of the pieces' measured
// opacities above which the picture must still be drawn: the box that goes.
const std::array<uint8_t, 256> levelForShade = [] {
    using platform::VisibleBounds;
    std::array<uint8_t, 256> table{};
    for (int shade = 0; shade < 256; ++shade) {
        size_t level = 0;
        while (level + 1 < VisibleBounds::levels.size() &&
               VisibleBounds::levels[level + 1] * shade <= unseenChange * 255)
            ++level;
        table[size_t(shade)] = uint8_t(level);
    }
    return table;
}();

uint8_t brightest(Colour8 shade) { return std::max({shade.r, shade.g, shade.b, shade.a}); }

constexpr int opacityBlockSize = 2;

// The highest opacity that linear filtering can show anywhere inside each
// block of texels: a sample blends texels at most one texel beyond the one it
// falls in, so each block takes in a ring of one texel around it. Across
// first, then down, in plain loops over bytes that the compiler turns into
// vector code: the menu's sheets are measured as its first frame is drawn.
std::vector<uint8_t> opacityBlocks(const platform::Image& pixels)
{
    static_assert(opacityBlockSize == 2, "the loops below take blocks of 2 x 2 texels");
    const int width = pixels.width, height = pixels.height;
    if (width <= 0 || height <= 0)
        return {};
    const size_t columns = size_t(width + 1) / 2, rows = size_t(height + 1) / 2;
    // One row's opacities, with a clear texel before the first and after the
    // last (two after an odd last one): the edge texel, which clamping
    // repeats beyond the edge, is in the block already.
    std::vector<uint8_t> row(columns * 2 + 2, 0);
    std::vector<uint8_t> across(columns * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* opacity = &pixels.rgba[size_t(y) * size_t(width) * 4 + 3];
        for (size_t x = 0; x < size_t(width); ++x)
            row[x + 1] = opacity[x * 4];
        uint8_t* out = &across[size_t(y) * columns];
        for (size_t column = 0; column < columns; ++column) {
            const uint8_t* four = &row[column * 2];
            out[column] = std::max(std::max(four[0], four[1]), std::max(four[2], four[3]));
        }
    }
    std::vector<uint8_t> blocks(columns * rows);
    for (size_t block = 0; block < rows; ++block) {
        const size_t from = block == 0 ? 0 : block * 2 - 1, to = std::min(size_t(height) - 1, block * 2 + 2);
        uint8_t* out = &blocks[block * columns];
        std::copy_n(&across[from * columns], columns, out);
        for (size_t y = from + 1; y <= to; ++y) {
            const uint8_t* in = &across[y * columns];
            for (size_t column = 0; column < columns; ++column)
                out[column] = std::max(out[column], in[column]);
        }
    }
    return blocks;
}

// A picture that repeats blends its far edge into its near one; its pieces are
// drawn whole.
bool measurable(const platform::Texture::Picture& picture) { return picture.edges == platform::Texture::Edges::Clamp; }

// The blocks are made while the picture's pixels are at hand: on its first
// draw, or at the latest when it goes to the GPU.
const std::vector<uint8_t>& opacityBlocksOf(platform::Texture::Picture& picture)
{
    if (picture.opacityBlocks.empty() && !picture.pixels.rgba.empty() && measurable(picture))
        picture.opacityBlocks = opacityBlocks(picture.pixels);
    return picture.opacityBlocks;
}

// What an extra quad costs, in the pixels it would have to save to be worth
// it: its corners and the work of making them.
constexpr float quadWorth = 64.0f;

// The bands, top to bottom, of one, two and three strips that cover the rows
// of blocks (each row's left and right, as shares; an empty row has left
// above right) with the fewest pixels.
platform::VisibleBounds::Level inStrips(const std::vector<platform::VisibleBounds::Box>& rows)
{
    using Box = platform::VisibleBounds::Box;
    platform::VisibleBounds::Level level;
    size_t first = rows.size(), last = 0;
    for (size_t row = 0; row < rows.size(); ++row)
        if (!rows[row].isEmpty()) {
            first = std::min(first, row);
            last = row;
        }
    if (first > last)
        return level;
    // How far across the rows from each one to the last reach.
    std::vector<float> belowLeft(rows.size() + 1, 1), belowRight(rows.size() + 1, 0);
    for (size_t row = last + 1; row-- > first;) {
        belowLeft[row] = std::min(belowLeft[row + 1], rows[row].left);
        belowRight[row] = std::max(belowRight[row + 1], rows[row].right);
    }
    auto band = [&](float left, float right, size_t from, size_t to) {
        return Box{left, rows[from].top, right, rows[to].bottom};
    };
    auto area = [](const Box& box) { return box.isEmpty() ? 0.0f : (box.right - box.left) * (box.bottom - box.top); };
    const Box whole = band(belowLeft[first], belowRight[first], first, last);
    level.cuts = {{{whole}, {whole}, {whole}}};
    level.shares.fill(area(whole));
    // Split after row a, and after row b: the bands above a grow as a does,
    // those between a and b as b does.
    float topLeft = 1, topRight = 0;
    for (size_t a = first; a < last; ++a) {
        topLeft = std::min(topLeft, rows[a].left);
        topRight = std::max(topRight, rows[a].right);
        const Box top = band(topLeft, topRight, first, a);
        const Box rest = band(belowLeft[a + 1], belowRight[a + 1], a + 1, last);
        if (area(top) + area(rest) < level.shares[1]) {
            level.shares[1] = area(top) + area(rest);
            level.cuts[1] = {top, rest, {}};
        }
        float middleLeft = 1, middleRight = 0;
        for (size_t b = a + 1; b < last; ++b) {
            middleLeft = std::min(middleLeft, rows[b].left);
            middleRight = std::max(middleRight, rows[b].right);
            const Box middle = band(middleLeft, middleRight, a + 1, b);
            const Box bottom = band(belowLeft[b + 1], belowRight[b + 1], b + 1, last);
            const float total = area(top) + area(middle) + area(bottom);
            if (total < level.shares[2]) {
                level.shares[2] = total;
                level.cuts[2] = {top, middle, bottom};
            }
        }
    }
    return level;
}

// Where a piece shows more than the opacity of one level. Without a measure
// every level but the last is the whole piece, so only a quad too dim to be
// seen at all is left out.
platform::VisibleBounds::Level measuredLevel(const platform::Sprite& sprite, const platform::SpritePiece& piece,
                                             size_t level)
{
    using platform::VisibleBounds;
    using Box = VisibleBounds::Box;
    const uint8_t opacity = VisibleBounds::levels[level];
    const int width = sprite.texture.width(), height = sprite.texture.height();
    const std::vector<uint8_t>& blocks = opacityBlocksOf(*sprite.texture.picture());
    const int columns = (width + opacityBlockSize - 1) / opacityBlockSize;
    const int rows = (height + opacityBlockSize - 1) / opacityBlockSize;
    const float x0 = piece.u0 * float(width), x1 = piece.u1 * float(width);
    const float y0 = piece.v0 * float(height), y1 = piece.v1 * float(height);
    if (blocks.size() != size_t(columns) * size_t(rows) || !(x1 > x0) || !(y1 > y0) || x0 < 0 || y0 < 0 ||
        x1 > float(width) || y1 > float(height)) {
        VisibleBounds::Level whole;
        if (level + 1 < VisibleBounds::levels.size()) {
            whole.cuts = {{{Box{0, 0, 1, 1}}, {Box{0, 0, 1, 1}}, {Box{0, 0, 1, 1}}}};
            whole.shares = {1, 1, 1};
        }
        return whole;
    }
    const int firstColumn = int(x0) / opacityBlockSize, lastColumn = (int(std::ceil(x1)) - 1) / opacityBlockSize;
    const int firstRow = int(y0) / opacityBlockSize, lastRow = (int(std::ceil(y1)) - 1) / opacityBlockSize;
    // Each row of blocks: how far across it shows anything.
    std::vector<Box> shown;
    for (int row = firstRow; row <= lastRow; ++row) {
        const float top = (std::max(y0, float(row * opacityBlockSize)) - y0) / (y1 - y0);
        const float bottom = (std::min(y1, float((row + 1) * opacityBlockSize)) - y0) / (y1 - y0);
        Box box{1, top, 0, bottom};
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (blocks[size_t(row) * size_t(columns) + size_t(column)] <= opacity)
                continue;
            box.left = std::min(box.left, (std::max(x0, float(column * opacityBlockSize)) - x0) / (x1 - x0));
            box.right = std::max(box.right, (std::min(x1, float((column + 1) * opacityBlockSize)) - x0) / (x1 - x0));
        }
        shown.push_back(box);
    }
    return inStrips(shown);
}

const platform::VisibleBounds::Level& visibleLevel(const platform::Sprite& sprite, const platform::SpritePiece& piece,
                                                   size_t level)
{
    if (!piece.visible)
        piece.visible = std::make_shared<platform::VisibleBounds>();
    platform::VisibleBounds& bounds = *piece.visible;
    if (bounds.slots[level] < 0) {
        bounds.measured.push_back(measuredLevel(sprite, piece, level));
        bounds.slots[level] = int8_t(bounds.measured.size() - 1);
    }
    return bounds.measured[size_t(bounds.slots[level])];
}

// From `from` at 0 to `to` at 1, each end exactly.
float between(float from, float to, float share) { return from * (1.0f - share) + to * share; }

bool isPowerOfTwo(int size) { return size > 0 && (size & (size - 1)) == 0; }

// Makes the GPU's texture from a picture's pixels, leaves it bound, and lets
// the pixels go: the texture holds them now.
GLuint upload(platform::Texture::Picture& picture)
{
    using platform::Texture;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint sampling = picture.filter == Texture::Filter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling);
    // WebGL 1 repeats only a picture whose sides are powers of two.
    const platform::Image& pixels = picture.pixels;
    const bool repeats = picture.edges == Texture::Edges::Repeat && isPowerOfTwo(pixels.width) &&
                         isPowerOfTwo(pixels.height);
    const GLint edges = repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, edges);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, edges);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.rgba.data());
    picture.gpuName = name;
    opacityBlocksOf(picture);
    picture.pixels = platform::Image{};
    return name;
}

// Throws with the driver's own words when a shader did not compile or the
// program did not link.
template <typename GetStatus, typename GetLog>
void requireDone(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, const char* failure)
{
    GLint done = GL_FALSE;
    getStatus(object, status, &done);
    if (done == GL_TRUE)
        return;
    char log[1024] = "";
    getLog(object, sizeof log, nullptr, log);
    throw platform::Error(failure + std::string(log));
}

GLuint compiled(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {shaderPreamble, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    requireDone(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "Could not compile the drawing shader: ");
    return shader;
}

// The one program everything is drawn with.
GLuint linkedProgram()
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compiled(GL_VERTEX_SHADER, vertexShader));
    glAttachShader(program, compiled(GL_FRAGMENT_SHADER, fragmentShader));
    glBindAttribLocation(program, position, "position");
    glBindAttribLocation(program, texel, "texel");
    glBindAttribLocation(program, colour, "colour");
    glLinkProgram(program);
    requireDone(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "Could not link the drawing shaders: ");
    return program;
}

// Every quad is two triangles, corners 0-1-2 and 0-2-3, the same for all
// quads, so the numbering is made once.
void makeQuadIndices()
{
    std::vector<uint16_t> indices;
    indices.reserve(maxQuadsPerCall * 6);
    for (size_t quad = 0; quad < maxQuadsPerCall; ++quad) {
        const auto first = static_cast<uint16_t>(quad * 4);
        for (int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(first + corner));
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
}

// One buffer that each run's vertices stream through, read as the
// program's three attributes.
void makeVertexStream()
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(position);
    glEnableVertexAttribArray(texel);
    glEnableVertexAttribArray(colour);
    glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(texel, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

// The queue: the quads of one run of the same picture. Lines are quads of a
// plain white picture, so they join the runs of rectangles filled.
class Queue {
public:
    void use(platform::Texture::Picture* picture)
    {
        if (picture == picture_)
            return;
        flush();
        picture_ = picture;
    }

    void add(const Vertex& vertex) { vertices_.push_back(vertex); }

    void flush()
    {
        if (vertices_.empty())
            return;
        if (recording_)
            recording_->push_back({picture_, vertices_});
        draw(picture_, vertices_);
        vertices_.clear();
    }

    void draw(platform::Texture::Picture* picture, const std::vector<Vertex>& vertices)
    {
        bind(*picture);
        const size_t quads = vertices.size() / 4;
        for (size_t first = 0; first < quads; first += maxQuadsPerCall) {
            const size_t count = std::min(maxQuadsPerCall, quads - first);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 4 * sizeof(Vertex)), &vertices[first * 4], GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
            ++stats_.drawCalls;
        }
    }

    void record(std::vector<Run>* runs) { recording_ = runs; }

    // A new context starts with nothing bound.
    void forgetState()
    {
        vertices_.clear();
        picture_ = nullptr;
        bound_ = 0;
        white_ = platform::Texture::fromImage({1, 1, {255, 255, 255, 255}}, platform::Texture::Filter::Nearest,
                                              platform::Texture::Edges::Clamp);
    }

    platform::Texture::Picture* white() const { return white_.picture(); }

    Stats stats_;

private:
    // A picture not yet on the GPU is uploaded on its first draw, which binds it.
    void bind(platform::Texture::Picture& picture)
    {
        const bool onGpu = picture.gpuName != 0;
        if (onGpu && picture.gpuName == bound_)
            return;
        if (onGpu)
            glBindTexture(GL_TEXTURE_2D, picture.gpuName);
        bound_ = onGpu ? picture.gpuName : upload(picture);
        ++stats_.textureBinds;
    }

    std::vector<Vertex> vertices_;
    platform::Texture::Picture* picture_ = nullptr;
    GLuint bound_ = 0;
    platform::Texture white_;
    std::vector<Run>* recording_ = nullptr;
};

Queue queue;

platform::Viewport wantedViewport{0, 0, screenWidth, screenHeight};
platform::Viewport shownViewport{0, 0, 0, 0};

void applyViewport()
{
    if (wantedViewport == shownViewport)
        return;
    glViewport(wantedViewport.x, wantedViewport.y, wantedViewport.width, wantedViewport.height);
    shownViewport = wantedViewport;
}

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

// The part of one piece that `part` takes in, stretched over its share of
// `place`.
void pieceQuad(const platform::Sprite& picture, const platform::SpritePiece& piece, const Rect& place, const Rect& part,
               const Transform& frame, Colour8 shade)
{
    const float across = (place.right - place.left) / (part.right - part.left);
    const float down = (place.bottom - place.top) / (part.bottom - part.top);
    // The piece as a part of the whole picture, cut to the part shown.
    const float pieceLeft = piece.left / float(picture.width), pieceRight = piece.right / float(picture.width);
    const float pieceTop = piece.top / float(picture.height), pieceBottom = piece.bottom / float(picture.height);
    const float left = std::max(pieceLeft, part.left), right = std::min(pieceRight, part.right);
    const float top = std::max(pieceTop, part.top), bottom = std::min(pieceBottom, part.bottom);
    if (right <= left || bottom <= top)
        return;
    const Rect uv{lerp(piece.u0, piece.u1, (left - pieceLeft) / (pieceRight - pieceLeft)),
                  lerp(piece.v0, piece.v1, (top - pieceTop) / (pieceBottom - pieceTop)),
                  lerp(piece.u0, piece.u1, (right - pieceLeft) / (pieceRight - pieceLeft)),
                  lerp(piece.v0, piece.v1, (bottom - pieceTop) / (pieceBottom - pieceTop))};
    const float x0 = place.left + (left - part.left) * across, x1 = place.left + (right - part.left) * across;
    const float y0 = place.top + (top - part.top) * down, y1 = place.top + (bottom - part.top) * down;
    quad({frame.apply(x0, y0), frame.apply(x1, y0), frame.apply(x1, y1), frame.apply(x0, y1)}, uv, shade);
}

// The part of a piece that a box (shares of it) takes in, in the picture and
// in the texture alike.
platform::SpritePiece partOf(const platform::SpritePiece& whole, const platform::VisibleBounds::Box& box)
{
    return {between(whole.left, whole.right, box.left),  between(whole.top, whole.bottom, box.top),
            between(whole.left, whole.right, box.right), between(whole.top, whole.bottom, box.bottom),
            between(whole.u0, whole.u1, box.left),       between(whole.v0, whole.v1, box.top),
            between(whole.u0, whole.u1, box.right),      between(whole.v0, whole.v1, box.bottom)};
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
    queue.use(picture.texture.picture());
    const size_t level = levelForShade[brightest(shade)];
    const float pixels = std::fabs((place.right - place.left) * (place.bottom - place.top));
    for (const platform::SpritePiece& whole : picture.pieces) {
        // Only what of the piece is bright enough to be seen in this colour,
        // in as many strips as save more pixels than they cost.
        const platform::VisibleBounds::Level& shown = visibleLevel(picture, whole, level);
        if (shown.isEmpty())
            continue;
        const float piecePixels = pixels * (whole.right - whole.left) * (whole.bottom - whole.top) /
                                  (float(picture.width) * float(picture.height));
        size_t strips = 1;
        for (size_t n = 2; n <= platform::VisibleBounds::mostStrips; ++n)
            if ((shown.shares[strips - 1] - shown.shares[n - 1]) * piecePixels > float(n - strips) * quadWorth)
                strips = n;
        for (const platform::VisibleBounds::Box& box : shown.cuts[strips - 1]) {
            if (box.isEmpty())
                continue;
            pieceQuad(picture, partOf(whole, box), place, part, frame, shade);
        }
    }
}

void centredSprite(const platform::Sprite& picture, float halfSize, const Transform& frame, Colour colour, Blend blend)
{
    sprite(picture, {-halfSize, -halfSize, halfSize, halfSize}, frame, colour, blend);
}

void fill(const Rect& place, const Transform& frame, Colour colour)
{
    queue.use(queue.white());
    quad({frame.apply(place.left, place.top), frame.apply(place.right, place.top),
          frame.apply(place.right, place.bottom), frame.apply(place.left, place.bottom)},
         {0, 0, 1, 1}, premultiplied(colour, Blend::Over));
}

// Each side is a quad `width` pixels across, centred on the side: WebGL draws
// lines one pixel wide only.
void lineLoop(const std::vector<Point>& points, const Transform& frame, Colour colour, float width)
{
    queue.use(queue.white());
    const Colour8 shade = premultiplied(colour, Blend::Over);
    for (size_t i = 0; i < points.size(); ++i) {
        const Point from = frame.apply(points[i].x, points[i].y);
        const Point to = frame.apply(points[(i + 1) % points.size()].x, points[(i + 1) % points.size()].y);
        const float length = gameMath::hypot(to.x - from.x, to.y - from.y);
        if (length <= 0.0f)
            continue;
        const float nx = -(to.y - from.y) / length * width / 2, ny = (to.x - from.x) / length * width / 2;
        quad({{from.x - nx, from.y - ny}, {to.x - nx, to.y - ny}, {to.x + nx, to.y + ny}, {from.x + nx, from.y + ny}},
             {0, 0, 1, 1}, shade);
    }
}

void text(const platform::Font& font, platform::Align align, int x, int y, const std::string& text, int extraSpacing,
          Colour colour)
{
    queue.use(font.texture().picture());
    const Colour8 shade = premultiplied(colour, Blend::Over);
    for (const platform::GlyphQuad& g : font.layout(align, x, y, text, extraSpacing))
        quad({{g.left, g.top}, {g.right, g.top}, {g.right, g.bottom}, {g.left, g.bottom}}, {g.u0, g.v0, g.u1, g.v1},
             shade);
}

void setUp()
{
    queue.forgetState();
    const GLuint program = linkedProgram();
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glUniform2f(glGetUniformLocation(program, "pixelToClip"), 2.0f / screenWidth, 2.0f / screenHeight);
    makeQuadIndices();
    makeVertexStream();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    // Every picture's rows are whole pixels of four bytes, none padded.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    shownViewport = {0, 0, 0, 0};
    applyViewport();
}

void setViewport(const platform::Viewport& view) { wantedViewport = view; }

void clear()
{
    queue.flush();
    applyViewport();
    glClear(GL_COLOR_BUFFER_BIT);
}

void flush() { queue.flush(); }

void submit()
{
    flush();
    glFlush();
}

void finish()
{
    queue.flush();
    glFinish();
#ifdef __EMSCRIPTEN__
    // WebGL's finish need not wait for the drawing; reading a pixel back must.
    uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#endif
}

const Stats& stats() { return queue.stats_; }

void resetStats() { queue.stats_ = Stats{}; }

void recordRuns(std::vector<Run>* runs) { queue.record(runs); }

void drawRun(const Run& run)
{
    queue.flush();
    queue.draw(run.picture, run.vertices);
}

} // namespace render
