#pragma once

// Small 2-D painting kit for the texture generator: vectors, colours, signed
// distance shapes and a floating-point canvas that composites layers.
//
// Shapes are signed distances in pixels (negative inside), so a shape's edge is
// anti-aliased analytically by turning the distance into pixel coverage. A
// sprite is painted as a stack of layers, each a function from a pixel centre
// to a colour whose alpha already includes the shape's coverage.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

constexpr float pi = 3.14159265358979f;

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x)
{
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 normalize(Vec2 a)
{
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec2{0, 0};
}
inline Vec2 rotate(Vec2 a, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
// Unit vector at the given angle; angles run clockwise on screen because y points down.
inline Vec2 polar(float angle) { return {std::cos(angle), std::sin(angle)}; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 normalize(Vec3 a)
{
    float l = std::sqrt(dot(a, a));
    return l > 0 ? Vec3{a.x / l, a.y / l, a.z / l} : Vec3{0, 0, 1};
}

// Every sprite is lit from the upper left, slightly in front of the screen.
inline Vec3 lightDirection() { return normalize(Vec3{-0.55f, -0.65f, 0.55f}); }

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};
inline Color rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
inline Color mix(Color c, Color d, float t)
{
    return {mix(c.r, d.r, t), mix(c.g, d.g, t), mix(c.b, d.b, t), mix(c.a, d.a, t)};
}
inline Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
// Colour along a gradient of evenly spaced stops, t in 0..1.
Color ramp(const std::vector<Color>& stops, float t);
float ramp(const std::vector<float>& stops, float t);

// --- Signed distances, in pixels, negative inside -----------------------------

// Fraction of a pixel covered by a shape whose signed distance at the pixel
// centre is d; softness widens the edge beyond one pixel.
inline float coverage(float d, float softness = 1.0f) { return clamp01(0.5f - d / softness); }

inline float sdCircle(Vec2 p, Vec2 centre, float radius) { return length(p - centre) - radius; }

inline float sdSegment(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 pa = p - a, ba = b - a;
    float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f));
    return length(pa - ba * h);
}

inline float sdCapsule(Vec2 p, Vec2 a, Vec2 b, float radius) { return sdSegment(p, a, b) - radius; }

inline float sdRing(Vec2 p, Vec2 centre, float radius, float halfWidth)
{
    return std::fabs(length(p - centre) - radius) - halfWidth;
}

inline float sdEllipse(Vec2 p, Vec2 centre, Vec2 radii)
{
    // Not exact, but close enough near the edge for anti-aliasing.
    Vec2 q = {(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
    float l = length(q);
    if (l < 1e-6f)
        return -std::min(radii.x, radii.y);
    Vec2 g = {q.x / (radii.x * l), q.y / (radii.y * l)};
    return (l - 1.0f) / std::max(length(g), 1e-6f);
}

// Exact signed distance to a simple polygon (any winding).
float sdPolygon(Vec2 p, const std::vector<Vec2>& poly);

// Unsigned distance to an open polyline.
float sdPolyline(Vec2 p, const std::vector<Vec2>& line);

// Polygon mirrored about the vertical line x = axis: the given half runs from
// the top of the axis down one side, and the other side is added in reverse.
std::vector<Vec2> mirroredX(const std::vector<Vec2>& half, float axis);

// Outward unit normal of a distance field, by central differences.
template <class F>
Vec2 fieldNormal(const F& field, Vec2 p, float step = 0.5f)
{
    float dx = field(Vec2{p.x + step, p.y}) - field(Vec2{p.x - step, p.y});
    float dy = field(Vec2{p.x, p.y + step}) - field(Vec2{p.x, p.y - step});
    return normalize(Vec2{dx, dy});
}

// Diffuse light on a raised bevel: pixels within `width` of the edge of a shape
// tilt outward, the rest is flat and faces the viewer.
template <class F>
float bevelLight(const F& field, Vec2 p, float width, float strength = 0.6f)
{
    float d = field(p);
    float tilt = 1.0f - smoothstep(0.0f, width, -d);
    Vec2 n2 = fieldNormal(field, p);
    Vec3 n = normalize(Vec3{n2.x * tilt * strength, n2.y * tilt * strength, 1.0f});
    return std::max(0.0f, dot(n, lightDirection()));
}

// --- Canvas -----------------------------------------------------------------

class Canvas {
public:
    explicit Canvas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size) {}

    int size() const { return size_; }
    float half() const { return size_ * 0.5f; }
    Vec2 centre() const { return {half(), half()}; }
    const Color& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * size_ + x]; }
    Color& at(int x, int y) { return pixels_[static_cast<size_t>(y) * size_ + x]; }

    // Composites c over the pixel (c.a is its opacity).
    void blendOver(int x, int y, Color c);
    // Adds light to the pixel: colour weighted by c.a, alpha grows towards one.
    void blendAdd(int x, int y, Color c);

    // Runs shade at every pixel centre and composites the result over the canvas.
    template <class F>
    void paint(const F& shade)
    {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                Color c = shade(Vec2{x + 0.5f, y + 0.5f});
                if (c.a > 0.0f)
                    blendOver(x, y, c);
            }
    }

    // Like paint, but averages n x n samples per pixel: for shapes whose
    // outline has no usable distance (noise thresholds, hard facet seams).
    template <class F>
    void paintSupersampled(const F& shade, int n)
    {
        float inv = 1.0f / float(n * n);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        Color c = shade(Vec2{x + (i + 0.5f) / n, y + (j + 0.5f) / n});
                        r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                    }
                if (a <= 0.0f)
                    continue;
                blendOver(x, y, Color{r / a, g / a, b / a, a * inv});
            }
    }

    // Adds shade's light at every pixel (for glows that should brighten what is below).
    template <class F>
    void glow(const F& shade)
    {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                Color c = shade(Vec2{x + 0.5f, y + 0.5f});
                if (c.a > 0.0f)
                    blendAdd(x, y, c);
            }
    }

    // Scales every pixel's alpha by the given function of position.
    template <class F>
    void multiplyAlpha(const F& factor)
    {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x)
                at(x, y).a *= clamp01(factor(Vec2{x + 0.5f, y + 0.5f}));
    }

    // 8-bit RGBA rows, top row first. Fully transparent pixels take the colour
    // of the nearest visible ones so that filtering and mipmaps show no dark fringes.
    std::vector<uint8_t> toRgba8() const;
    // This canvas shrunk by a whole factor, each pixel the average of a block
    // weighted by opacity: small pictures keep detail that sampling would alias.
    Canvas shrunk(int factor) const;

private:
    int size_;
    std::vector<Color> pixels_;
};

// Writes size x size RGBA pixels (as from Canvas::toRgba8) as a PNG file.
// SDL_image keeps global state, so call this from one thread at a time.
bool savePng(const std::vector<uint8_t>& rgba, int size, const std::string& path);
bool savePng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path);

} // namespace art
