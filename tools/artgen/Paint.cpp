/*
 * Implements the out-of-line part of the painting kit: gradients, polygon distances, pixel
 * compositing and export. Layers are blended into straight-alpha float pixels, which can then be
 * shrunk, converted to bytes and written as a PNG. Wherever colours are combined they are weighted
 * by alpha first and divided by the resulting alpha afterwards, so invisible pixels never tint
 * visible ones.
 */
#include "Paint.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace art {

namespace {

template <class T>
T rampOf(const std::vector<T>& stops, float t)
{
    // A single stop has no pair to blend, and size() - 2 below would wrap around. The list must
    // not be empty.
    if (stops.size() == 1)
        return stops[0];
    float s = clamp01(t) * float(stops.size() - 1);
    // The cap keeps i + 1 valid at t = 1. With three stops, t = 0.75 gives s = 1.5, halfway
    // between stops 1 and 2; t = 1 gives i = 1 and a fraction of 1, the last stop.
    size_t i = std::min(stops.size() - 2, size_t(s));
    return mix(stops[i], stops[i + 1], s - float(i));
}

} // namespace

Color ramp(const std::vector<Color>& stops, float t) { return rampOf(stops, t); }
float ramp(const std::vector<float>& stops, float t) { return rampOf(stops, t); }

float sdPolygon(Vec2 p, const std::vector<Vec2>& poly)
{
    // Squared distances are compared so that only one square root is needed at the end. The
    // polygon needs at least one vertex.
    float best = dot(p - poly[0], p - poly[0]);
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is included without repeating
    // the first point.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 e = poly[j] - poly[i], w = p - poly[i];
        Vec2 b = w - e * clamp01(dot(w, e) / std::max(dot(e, e), 1e-12f));
        best = std::min(best, dot(b, b));
        // Even-odd crossing test along a horizontal ray.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside ? -std::sqrt(best) : std::sqrt(best);
}

float sdPolyline(Vec2 p, const std::vector<Vec2>& line)
{
    // A line with fewer than two points has no segments and returns this huge distance.
    float best = 1e30f;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, sdSegment(p, line[i], line[i + 1]));
    return best;
}

std::vector<Vec2> mirroredX(const std::vector<Vec2>& half, float axis)
{
    std::vector<Vec2> poly = half;
    // Walks backwards so the outline continues from the end of the given half up to its start.
    // With the axis at 10, x = 4 becomes 16.
    for (size_t i = half.size(); i-- > 0;) {
        Vec2 m = {2.0f * axis - half[i].x, half[i].y};
        // Points on the axis are already in the outline once.
        if (std::fabs(m.x - half[i].x) > 1e-4f)
            poly.push_back(m);
    }
    return poly;
}

void Canvas::blendOver(int x, int y, Color c)
{
    Color& d = at(x, y);
    float a = clamp01(c.a);
    float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f)
        return;
    // The two shares add up to one. Half-opaque paint over a half-opaque pixel gives alpha 0.75,
    // with two thirds of the colour from the paint and one third from below.
    float kd = d.a * (1.0f - a) / outA, ks = a / outA;
    d = {c.r * ks + d.r * kd, c.g * ks + d.g * kd, c.b * ks + d.b * kd, outA};
}

void Canvas::blendAdd(int x, int y, Color c)
{
    Color& d = at(x, y);
    float a = clamp01(c.a);
    // Premultiply, add, then divide back out so the stored colour stays straight.
    float pr = d.r * d.a + c.r * a, pg = d.g * d.a + c.g * a, pb = d.b * d.a + c.b * a;
    // Light brighter than the colour can show raises the alpha instead, up to
    // full opacity; beyond that it saturates.
    float outA = std::min(1.0f, std::max({d.a + a, pr, pg, pb}));
    if (outA <= 0.0f)
        return;
    // Dividing by the raised alpha keeps the light's strength: a premultiplied red of 0.8 with
    // summed alpha 0.5 is stored as red 1 at alpha 0.8.
    d = {std::min(1.0f, pr / outA), std::min(1.0f, pg / outA), std::min(1.0f, pb / outA), outA};
}

namespace {

// Clamping first keeps the rounded value within a byte; 0.5 becomes 128.
uint8_t toByte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

} // namespace

Canvas Canvas::shrunk(int factor) const
{
    // Integer division drops any remainder, so leftover columns and rows at the right and bottom
    // are ignored.
    Canvas small(size_ / factor);
    const float samples = float(factor * factor);
    for (int y = 0; y < small.size(); ++y)
        for (int x = 0; x < small.size(); ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const Color& c = at(x * factor + i, y * factor + j);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            // Colour is divided by total opacity but alpha by the sample count: one opaque red
            // pixel in an otherwise clear 2 x 2 block gives pure red at alpha 0.25. Fully clear
            // blocks keep the default transparent pixel.
            if (a > 0.0f)
                small.at(x, y) = Color{r / a, g / a, b / a, a / samples};
        }
    return small;
}

std::vector<uint8_t> Canvas::toRgba8() const
{
    const int n = size_;
    std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
    for (int i = 0; i < n * n; ++i) {
        const Color& c = pixels_[i];
        rgba[i * 4 + 0] = toByte(c.r);
        rgba[i * 4 + 1] = toByte(c.g);
        rgba[i * 4 + 2] = toByte(c.b);
        rgba[i * 4 + 3] = toByte(c.a);
    }

    // Bleed colour outwards into invisible pixels, one ring of neighbours at a time.
    std::vector<uint8_t> known(static_cast<size_t>(n) * n);
    std::vector<int> frontier, next;
    // Visibility is judged on the rounded byte, so a faint alpha such as 0.001 counts as invisible
    // and its colour gets replaced. These pixels are the first ring's sources.
    for (int i = 0; i < n * n; ++i)
        if (rgba[i * 4 + 3] > 0) {
            known[i] = 1;
            frontier.push_back(i);
        }
    if (frontier.empty())
        std::fill(known.begin(), known.end(), 1);
    while (!frontier.empty()) {
        next.clear();
        for (int i : frontier) {
            int x = i % n, y = i / n;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n)
                        continue;
                    int j = ny * n + nx;
                    if (known[j])
                        continue;
                    known[j] = 2; // queued for this ring
                    next.push_back(j);
                }
        }
        // Only pixels marked 1 are sampled, so the result doesn't depend on the order within the
        // ring. Each queued pixel touches the frontier that found it, so count is at least one.
        // Alpha stays zero.
        for (int j : next) {
            int x = j % n, y = j / n, sum[3] = {0, 0, 0}, count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n || known[ny * n + nx] != 1)
                        continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += rgba[(ny * n + nx) * 4 + c];
                    ++count;
                }
            // Adding half the count rounds to nearest: a sum of 5 over 3 neighbours gives 2.
            for (int c = 0; c < 3; ++c)
                rgba[j * 4 + c] = uint8_t((sum[c] + count / 2) / count);
        }
        // Promoted only after the whole ring is coloured, so its pixels serve as sources for the
        // next ring and not for each other.
        for (int j : next)
            known[j] = 1;
        std::swap(frontier, next);
    }
    return rgba;
}

bool savePng(const std::vector<uint8_t>& rgba, int n, const std::string& path) { return savePng(rgba, n, n, path); }

bool savePng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path)
{
    // This format means R, G, B, A in memory order on any byte order, matching the input, which
    // must hold width * height * 4 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "artgen: cannot create a %dx%d surface: %s\n", width, height, SDL_GetError());
        return false;
    }
    SDL_LockSurface(surface);
    // Copied row by row because the surface's pitch may be larger than the width in bytes.
    for (int y = 0; y < height; ++y)
        SDL_memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, &rgba[size_t(y) * width * 4],
                   size_t(width) * 4);
    SDL_UnlockSurface(surface);
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    // Reached whether or not the write succeeded, so the surface is released either way.
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace art
