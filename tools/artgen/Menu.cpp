// The title art of the main menu and the ring the menu entries ride on.

#include <cmath>
#include <vector>

#include "Noise.h"
#include "Sprites.h"

namespace art {

namespace {

// Block letters built from strokes on a grid one unit tall (y down), with
// chamfered corners for a machined look.
struct Glyph {
    float width;
    std::vector<std::vector<Vec2>> strokes;
};

const std::vector<Glyph>& titleGlyphs()
{
    static const std::vector<Glyph> glyphs = {
        {0.76f, {{{0, 0}, {0, 1}}, {{0.72f, 0}, {0.06f, 0.56f}}, {{0.3f, 0.39f}, {0.76f, 1}}}},
        {0.86f,
         {{{0.22f, 0},
           {0.64f, 0},
           {0.86f, 0.22f},
           {0.86f, 0.78f},
           {0.64f, 1},
           {0.22f, 1},
           {0, 0.78f},
           {0, 0.22f},
           {0.22f, 0}}}},
        {0.8f,
         {{{0, 1}, {0, 0}, {0.62f, 0}, {0.8f, 0.16f}, {0.8f, 0.36f}, {0.62f, 0.52f}, {0, 0.52f}},
          {{0.46f, 0.52f}, {0.8f, 1}}}},
        {0.84f, {{{0, 0}, {0.42f, 1}, {0.84f, 0}}}},
        {0.84f, {{{0, 1}, {0.42f, 0}, {0.84f, 1}}, {{0.2f, 0.68f}, {0.64f, 0.68f}}}},
        {0.8f, {{{0, 1}, {0, 0}, {0.8f, 1}, {0.8f, 0}}}},
        {0.72f, {{{0.72f, 0}, {0, 0}, {0, 1}, {0.72f, 1}}, {{0, 0.5f}, {0.56f, 0.5f}}}},
    };
    return glyphs;
}

// "KORVANE" as one distance field, in pixels.
class Title {
public:
    Title(Vec2 centre, float height) : height_(height), top_(centre.y - height * 0.5f)
    {
        const float gap = 0.34f;
        float x = 0;
        for (const Glyph& g : titleGlyphs()) {
            for (const auto& stroke : g.strokes) {
                std::vector<Vec2> moved;
                for (Vec2 p : stroke)
                    moved.push_back({p.x + x, p.y});
                strokes_.push_back(moved);
            }
            x += g.width + gap;
        }
        width_ = x - gap;
        left_ = centre.x - width_ * height * 0.5f;
    }

    float top() const { return top_; }
    float bottom() const { return top_ + height_; }
    float left() const { return left_; }
    float right() const { return left_ + (width_ + slant) * height_; }

    // Fraction of the letter height from the top, for gradients.
    float rowOf(Vec2 p) const { return (p.y - top_) / height_; }

    float operator()(Vec2 p) const
    {
        float y = (p.y - top_) / height_;
        // Italic: the top of each letter leans forward.
        float x = (p.x - left_) / height_ - slant * (1.0f - y);
        Vec2 q = {x, y};
        float d = 1e9f;
        for (const auto& stroke : strokes_)
            d = std::min(d, sdPolyline(q, stroke));
        d = (d - stroke) * height_;
        // A hairline slit across every letter, like a visor.
        float slit = std::fabs(p.y - (top_ + 0.66f * height_)) - 0.018f * height_;
        return std::max(d, -slit);
    }

private:
    static constexpr float slant = 0.2f, stroke = 0.085f;
    float height_, top_, left_ = 0, width_ = 0;
    std::vector<std::vector<Vec2>> strokes_;
};

// Colour along a gradient with stops at explicit positions.
Color gradient(const std::vector<std::pair<float, Color>>& stops, float t)
{
    if (t <= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first)
            return mix(stops[i - 1].second, stops[i].second,
                       (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first));
    return stops.back().second;
}

// Fades the emblem out over the lower right, where the menu entries are printed.
float awayFromMenu(Vec2 v)
{
    float angle = std::atan2(v.y, v.x); // 0 = right, pi/2 = down
    float fromLowerRight = std::fabs(std::remainder(angle - pi / 4, 2 * pi));
    return smoothstep(pi * 0.2f, pi * 0.45f, fromLowerRight);
}

} // namespace

void paintMenuHeader(Canvas& canvas)
{
    const float k = canvas.size() / 512.0f;
    // The image is placed so that this point is the centre of the menu ring.
    const Vec2 hub = Vec2{251, 256} * k;
    const Title title(Vec2{hub.x, 176 * k}, 55 * k);

    // The emblem stops short of the lettering so it never shows through the letters' holes.
    auto clearOfTitle = [&](Vec2 p) {
        return 1.0f - smoothstep(title.top() - 14 * k, title.top() - 6 * k, p.y) *
                          (1.0f - smoothstep(title.bottom() + 6 * k, title.bottom() + 14 * k, p.y));
    };

    // Emblem: a thin ring round the hub, a dotted inner arc and a dim crescent planet.
    canvas.paint([&](Vec2 p) {
        Vec2 v = p - hub;
        float r = length(v), away = awayFromMenu(v);
        if (away <= 0.0f)
            return Color{};
        float ring = std::fabs(r - 150 * k) - 0.8f * k;
        float a = coverage(ring) * 0.7f + 0.3f * std::exp(-std::max(ring, 0.0f) / (4 * k));
        float angle = std::atan2(v.y, v.x), step = pi / 36;
        Vec2 dot = hub + polar(step * std::round(angle / step)) * (136 * k);
        a = std::max(a, 0.6f * coverage(length(p - dot) - 1.3f * k) * (v.y < 0 ? 1.0f : 0.0f));
        return rgba(0.45f, 0.75f, 1.0f, a * away * clearOfTitle(p));
    });
    const Vec2 planet = hub + Vec2{0, 44} * k;
    const float planetR = 40 * k;
    const Vec3 light = lightDirection();
    canvas.paint([&](Vec2 p) {
        Vec2 v = (p - planet) * (1.0f / planetR);
        float r = length(v);
        float alpha = coverage((r - 1.0f) * planetR);
        if (alpha <= 0.0f)
            return Color{};
        Vec3 n = {v.x, v.y, std::sqrt(std::max(0.0f, 1.0f - r * r))};
        float lit = std::max(0.0f, dot(n, light));
        float bands = 0.85f + 0.15f * std::sin(v.y * 9.0f + 2.0f * fbm(v * 2.0f, 91, 3));
        Color c = mix(rgba(0.05f, 0.08f, 0.2f), rgba(0.35f, 0.55f, 0.9f), lit * bands);
        return withAlpha(c, alpha * (0.25f + 0.4f * lit));
    });
    // Tilted orbit around the planet.
    canvas.paint([&](Vec2 p) {
        Vec2 v = rotate(p - planet, 0.35f);
        float d = std::fabs(sdEllipse(v, {0, 0}, Vec2{78, 16} * k)) - 0.7f * k;
        // The back half of the orbit hides behind the planet.
        bool hidden = v.y < 0 && length(p - planet) < planetR;
        float a = hidden ? 0.0f : coverage(d) * 0.65f + 0.2f * std::exp(-std::max(d, 0.0f) / (3 * k));
        return rgba(0.5f, 0.8f, 1.0f, a);
    });

    // Title: layered blue glow, then chrome letters with a bevel and a bright rim.
    canvas.paint([&](Vec2 p) {
        if (p.y < title.top() - 60 * k || p.y > title.bottom() + 60 * k)
            return Color{};
        float d = title(p);
        if (d <= 0)
            return Color{};
        float wide = 0.5f * std::exp(-d / (9 * k)), tight = 0.5f * std::exp(-d / (2.5f * k));
        return withAlpha(mix(rgba(0.1f, 0.35f, 1.0f), rgba(0.6f, 0.9f, 1.0f), tight * 2.0f), clamp01(wide + tight));
    });
    const std::vector<std::pair<float, Color>> chrome = {
        {0.00f, rgba(0.98f, 0.99f, 1.0f)},  {0.46f, rgba(0.56f, 0.68f, 0.86f)}, {0.50f, rgba(0.16f, 0.24f, 0.44f)},
        {0.75f, rgba(0.34f, 0.52f, 0.80f)}, {1.00f, rgba(0.88f, 0.95f, 1.0f)},
    };
    canvas.paint([&](Vec2 p) {
        if (p.y < title.top() - 10 * k || p.y > title.bottom() + 10 * k)
            return Color{};
        float d = title(p);
        float alpha = coverage(d);
        if (alpha <= 0.0f)
            return Color{};
        Color c = gradient(chrome, title.rowOf(p));
        float lit = 0.55f + 0.7f * bevelLight(title, p, 3.0f * k, 1.2f);
        c = scaled(c, lit);
        float rim = 1.0f - smoothstep(0.0f, 1.3f * k, -d);
        c = mix(c, rgba(0.75f, 0.95f, 1.0f), rim * 0.8f);
        return withAlpha(c, alpha);
    });

    // A rule under the title with a diamond in its middle.
    const float ruleY = title.bottom() + 22 * k;
    canvas.paint([&](Vec2 p) {
        float half = 190 * k;
        float along = std::fabs(p.x - hub.x) / half;
        if (along >= 1.0f)
            return Color{};
        float line = coverage(std::fabs(p.y - ruleY) - 0.6f * k);
        Vec2 q = {std::fabs(p.x - hub.x), std::fabs(p.y - ruleY)};
        float diamond = coverage((q.x + q.y * 1.6f - 7 * k) * 0.85f);
        float glowLine = 0.35f * std::exp(-std::fabs(p.y - ruleY) / (2.5f * k));
        float fadeEnds = 1.0f - smoothstep(0.3f, 1.0f, along);
        return rgba(0.6f, 0.88f, 1.0f, std::max(diamond, clamp01(line + glowLine) * fadeEnds));
    });

    // Let the outermost glow die away before the image border so no edge can show.
    const float size = float(canvas.size()), margin = 12 * k;
    canvas.multiplyAlpha([&](Vec2 p) {
        float nearest = std::min({p.x, p.y, size - p.x, size - p.y});
        return smoothstep(0.0f, margin, nearest);
    });
}

void paintMenuCurve(Canvas& canvas)
{
    const float k = canvas.size() / 1024.0f;
    // Same screen position and radius the menu uses to place its entries.
    const Vec2 centre = Vec2{341, 384} * k;
    const float R = 300 * k;
    const Color line = rgba(0.7f, 0.95f, 1.0f), glowColour = rgba(0.12f, 0.45f, 1.0f), faint = rgba(0.3f, 0.7f, 1.0f);

    canvas.paint([&](Vec2 p) {
        Vec2 v = p - centre;
        float r = length(v);
        float off = std::fabs(r - R);
        if (off > 60 * k)
            return Color{};
        float angle = std::atan2(v.y, v.x);

        // Soft glow on both sides of the ring, a little stronger where the entries sit.
        float right = std::exp(-angle * angle / 0.35f);
        float haze = (0.28f + 0.15f * right) * std::exp(-off / (5 * k)) + 0.12f * std::exp(-off / (18 * k));
        Color c = withAlpha(glowColour, haze);

        // Inner guide ring and the scale ticks between it and the main ring.
        float guide = coverage(std::fabs(r - 286 * k) - 0.5f * k) * 0.5f;
        const float minor = pi / 90; // two degrees
        float nearest = std::round(angle / minor);
        bool major = int(std::lround(nearest)) % 4 == 0;
        Vec2 dir = polar(nearest * minor);
        float tick = sdSegment(p, centre + dir * ((major ? 287.0f : 292.0f) * k), centre + dir * (297 * k));
        float ticks = coverage(tick - (major ? 0.7f : 0.45f) * k) * (major ? 0.75f : 0.45f);
        c = mix(c, withAlpha(faint, 1), std::max(guide, ticks));
        c.a = std::max(c.a, std::max(guide, ticks));

        // Wider faint arc on the left, away from the entries.
        float outerArc = coverage(std::fabs(r - 318 * k) - 0.6f * k) * 0.45f *
                         smoothstep(pi * 0.55f, pi * 0.7f, std::fabs(angle));
        if (outerArc > c.a)
            c = withAlpha(faint, outerArc);

        // The ring itself: a bright hairline.
        float core = coverage(off - 1.1f * k);
        c = mix(c, withAlpha(line, 1), core);
        c.a = std::max(c.a, core);
        return c;
    });

    // Pointer inside the ring at the selected entry's place (angle zero).
    canvas.paint([&](Vec2 p) {
        std::vector<Vec2> arrow = {centre + Vec2{296, 0} * k, centre + Vec2{283, -6} * k, centre + Vec2{286, 0} * k,
                                   centre + Vec2{283, 6} * k};
        float d = sdPolygon(p, arrow);
        return rgba(0.85f, 0.97f, 1.0f, coverage(d) * 0.9f + (d > 0 ? 0.3f * std::exp(-d / (2.5f * k)) : 0.0f));
    });
}

} // namespace art
