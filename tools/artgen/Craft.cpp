// The player's ship, its engine glow and shield, the enemy saucer, and the
// desktop icon made from the ship.

#include <cmath>
#include <vector>

#include "Noise.h"
#include "Sprites.h"

namespace art {

namespace {

// The ship's parts on a 128-pixel design grid, nose up. Scaled to any canvas.
struct ShipShape {
    float k; // canvas pixels per design unit
    std::vector<Vec2> hull, wingRight, wingLeft;

    explicit ShipShape(float size) : k(size / 128.0f)
    {
        hull = scale(mirroredX({{64, 5}, {68, 15}, {72, 32}, {75, 54}, {76, 78}, {74, 97}, {70, 106}, {64, 108}}, 64));
        wingRight = scale({{73, 44}, {83, 60}, {110, 90}, {119, 103}, {117, 108}, {100, 104}, {75, 101}});
        for (Vec2 p : wingRight)
            wingLeft.push_back({size - p.x, p.y});
    }

    std::vector<Vec2> scale(std::vector<Vec2> points) const
    {
        for (Vec2& p : points)
            p = p * k;
        return points;
    }
    Vec2 at(float x, float y) const { return Vec2{x, y} * k; }
    // The point mirrored onto the right half, so that both sides share one shape.
    Vec2 fold(Vec2 p) const { return {std::max(p.x, 128.0f * k - p.x), p.y}; }

    float fuselage(Vec2 p) const { return sdPolygon(p, hull); }
    float wings(Vec2 p) const { return std::min(sdPolygon(p, wingRight), sdPolygon(p, wingLeft)); }
    float winglets(Vec2 p) const { return sdCapsule(fold(p), at(115, 82), at(117, 104), 2.4f * k); }
    float pods(Vec2 p) const { return sdCapsule(fold(p), at(85, 70), at(85, 97), 6.0f * k); }
    float nozzles(Vec2 p) const
    {
        Vec2 q = fold(p);
        return std::min(sdCapsule(q, at(81.5f, 102), at(88.5f, 102), 3.0f * k),
                        sdCapsule(p, at(61, 106), at(67, 106), 2.6f * k));
    }
    float silhouette(Vec2 p) const { return std::min({fuselage(p), wings(p), winglets(p), pods(p), nozzles(p)}); }
    // Where each exhaust leaves the ship, and how wide it is.
    std::vector<std::pair<Vec2, float>> exhausts() const
    {
        return {{at(85, 104), 4.8f * k}, {at(43, 104), 4.8f * k}, {at(64, 108), 3.4f * k}};
    }
};

// Paints one part of the craft as a lit, bevelled solid with darkened seams.
template <class F>
void paintPart(Canvas& canvas, const F& field, Color base, float bevel, float top, float bottom)
{
    canvas.paint([&](Vec2 p) {
        float d = field(p);
        float alpha = coverage(d);
        if (alpha <= 0.0f)
            return Color{};
        float lit = 0.3f + 0.85f * bevelLight(field, p, bevel, 0.9f);
        // Slightly brighter towards the nose, as if the light were ahead of the ship.
        lit *= mix(1.08f, 0.85f, clamp01((p.y - top) / (bottom - top)));
        lit *= mix(0.55f, 1.0f, smoothstep(0.0f, 1.4f, -d));
        return Color{base.r * lit, base.g * lit, base.b * lit, alpha};
    });
}

} // namespace

void paintShip(Canvas& canvas)
{
    const ShipShape ship(float(canvas.size()));
    const float k = ship.k, top = 5 * k, bottom = 108 * k;
    auto part = [&](auto field, Color base, float bevel) { paintPart(canvas, field, base, bevel * k, top, bottom); };

    part([&](Vec2 p) { return ship.wings(p); }, rgba(0.72f, 0.76f, 0.83f), 4);
    // Blue stripe along each wing's leading edge.
    canvas.paint([&](Vec2 p) {
        Vec2 q = ship.fold(p);
        float d = std::max(sdCapsule(q, ship.at(80, 58), ship.at(112, 96), 2.2f * k), ship.wings(p) + 1.5f * k);
        return rgba(0.20f, 0.50f, 1.0f, coverage(d) * 0.95f);
    });
    part([&](Vec2 p) { return ship.winglets(p); }, rgba(0.80f, 0.84f, 0.90f), 2);
    part([&](Vec2 p) { return ship.pods(p); }, rgba(0.60f, 0.64f, 0.71f), 4);
    part([&](Vec2 p) { return ship.nozzles(p); }, rgba(0.30f, 0.32f, 0.36f), 2);
    part([&](Vec2 p) { return ship.fuselage(p); }, rgba(0.92f, 0.94f, 0.97f), 6);

    // Panel seams and the blue spine accent on the hull.
    canvas.paint([&](Vec2 p) {
        float inside = coverage(ship.fuselage(p) + 2.0f * k);
        Vec2 q = ship.fold(p);
        float seam = std::min({sdSegment(q, ship.at(64, 60), ship.at(76, 60)),
                               sdSegment(q, ship.at(64, 84), ship.at(76, 84)),
                               sdSegment(q, ship.at(76, 66), ship.at(82, 66))});
        return rgba(0.35f, 0.40f, 0.48f, coverage(seam - 0.45f * k) * inside * 0.8f);
    });
    canvas.paint([&](Vec2 p) {
        float d = sdCapsule(p, ship.at(64, 52), ship.at(64, 98), 1.5f * k);
        return rgba(0.18f, 0.45f, 0.95f, coverage(d));
    });

    // Cockpit canopy: deep blue glass, lighter at the front, with a sharp reflection.
    const Vec2 canopy = ship.at(64, 36), radii = Vec2{5.4f, 12.5f} * k;
    canvas.paint([&](Vec2 p) {
        float d = sdEllipse(p, canopy, radii);
        float alpha = coverage(d);
        if (alpha <= 0.0f)
            return Color{};
        float t = clamp01((p.y - (canopy.y - radii.y)) / (2 * radii.y));
        Color glass = ramp({rgba(0.55f, 0.85f, 1.0f), rgba(0.15f, 0.45f, 0.95f), rgba(0.04f, 0.12f, 0.40f)}, t);
        glass = mix(rgba(0.02f, 0.05f, 0.18f), glass, smoothstep(0.0f, 1.5f * k, -d));
        float glint = coverage(sdCapsule(p, ship.at(62.4f, 29), ship.at(62.0f, 37), 1.1f * k), 1.5f);
        return withAlpha(mix(glass, rgba(1, 1, 1), glint * 0.9f), alpha);
    });

    // Navigation lights on the wing tips.
    canvas.paint([&](Vec2 p) {
        float r = length(ship.fold(p) - ship.at(117.5f, 105.5f)) / k;
        float core = coverage(r - 1.6f);
        Color c = mix(rgba(0.3f, 0.7f, 1.0f), rgba(0.9f, 1.0f, 1.0f), core);
        return withAlpha(c, std::max(core, 0.5f * std::exp(-r * r / 8.0f)));
    });
}

void paintShipThrust(Canvas& canvas)
{
    const ShipShape ship(float(canvas.size()));
    const float k = ship.k, bottom = float(canvas.size());
    const Color white = rgba(1.0f, 1.0f, 0.92f), yellow = rgba(1.0f, 0.86f, 0.35f), orange = rgba(1.0f, 0.5f, 0.1f),
                red = rgba(0.9f, 0.18f, 0.05f);

    auto shipField = [&](Vec2 p) { return ship.silhouette(p); };
    // Hot metal: the rear edges of the hull and the nozzle rims glow orange.
    canvas.paint([&](Vec2 p) {
        float d = ship.silhouette(p);
        // Only edges that face backwards, into the exhaust, get hot.
        float rear = smoothstep(84 * k, 104 * k, p.y) * smoothstep(0.2f, 0.8f, fieldNormal(shipField, p).y);
        float heat = std::exp(-std::fabs(d) / (2.0f * k)) * rear;
        float nozzle = std::exp(-std::max(ship.nozzles(p), 0.0f) / (2.5f * k));
        float a = clamp01(std::max(heat * 0.85f, nozzle));
        return withAlpha(mix(orange, yellow, clamp01(nozzle * 1.2f - 0.2f)), a);
    });

    // Flames: a white-hot core fanning into orange and red, fading before the texture edge.
    canvas.glow([&](Vec2 p) {
        float a = 0, heat = 0;
        for (auto [mouth, width] : ship.exhausts()) {
            float length_ = (bottom - 1.0f) - mouth.y;
            float u = (p.y - mouth.y) / length_;
            // A round bloom at the nozzle, then the plume itself.
            float bloom = std::exp(-dot(p - mouth, p - mouth) / (width * width * 1.6f));
            a = std::max(a, 0.8f * bloom);
            if (u < 0.0f || u > 1.0f)
                continue;
            float flicker = 1.0f + 0.15f * noise(p.x * 0.25f / k, p.y * 0.12f / k, 9);
            float w = width * mix(1.25f, 0.45f, u) * flicker;
            float across = (p.x - mouth.x) / w;
            float f = std::exp(-across * across * 0.9f) * std::pow(1.0f - u, 0.9f);
            // Wide, thin orange veil around the bright plume.
            float veil = 0.55f * std::exp(-across * across * 0.2f) * (1.0f - u);
            a = std::max({a, f, veil});
            heat = std::max(heat,
                            std::exp(-across * across * 2.5f) * (1.0f - 0.8f * u) * std::min(1.0f, 3.0f * u + 0.6f));
        }
        Color c = ramp({red, orange, yellow, white}, clamp01(heat * 1.2f));
        return withAlpha(c, clamp01(a * 1.3f));
    });
}

void paintShield(Canvas& canvas)
{
    const Vec2 c = canvas.centre();
    const float R = canvas.half() * 0.9f, edge = canvas.half();
    // A faint honeycomb in the bubble, strongest near the rim like a real fresnel sheen.
    auto honeycomb = [&](Vec2 p) {
        Vec2 q = (p - c) * (7.0f / R);
        // Offset from the nearest hexagon centre: the nearer of two rectangular lattices.
        const Vec2 s = {1.0f, 1.7320508f};
        auto cell = [&](Vec2 v) {
            return Vec2{v.x - s.x * (std::floor(v.x / s.x) + 0.5f), v.y - s.y * (std::floor(v.y / s.y) + 0.5f)};
        };
        Vec2 a = cell(q), b = cell(q - s * 0.5f);
        Vec2 g = dot(a, a) < dot(b, b) ? a : b;
        g = {std::fabs(g.x), std::fabs(g.y)};
        // Hexagonal distance from the centre; the cell wall is at 0.5.
        float hex = std::max(dot(g, normalize(s)), g.x);
        return smoothstep(0.40f, 0.48f, hex);
    };
    canvas.paint([&](Vec2 p) {
        float r = length(p - c);
        if (r >= edge)
            return Color{};
        float t = r / R;
        float inner = t < 1.0f ? 0.06f + 0.55f * std::pow(t, 6.0f) : 0.0f;
        float rim = 0.95f * std::exp(-(r - R + 1.5f) * (r - R + 1.5f) / 6.0f);
        float halo = r > R ? 0.45f * std::exp(-(r - R) / 2.5f) : 0.0f;
        float cells = t < 1.0f ? 0.16f * honeycomb(p) * smoothstep(0.2f, 1.0f, t) : 0.0f;
        // Soft crescent of reflected light on the upper left.
        Vec2 dir = normalize(p - c);
        float facing = clamp01(dot(dir, normalize(Vec2{-1, -1})));
        float crescent = 0.35f * std::pow(facing, 4.0f) * std::exp(-(t - 0.8f) * (t - 0.8f) / 0.01f);
        float a = clamp01(inner + rim + halo + cells + crescent) * (1.0f - smoothstep(edge - 3.0f, edge, r));
        return rgba(0.92f, 1.0f, 0.96f, a);
    });
}

void paintUfo(Canvas& canvas)
{
    // Seen from straight above, so it looks the same whichever way up it is drawn.
    const Vec2 c = canvas.centre();
    const float k = canvas.size() / 64.0f, R = 27.5f * k;

    canvas.paint([&](Vec2 p) {
        float r = length(p - c);
        return rgba(0.45f, 1.0f, 0.85f,
                    0.35f * std::exp(-std::max(r - R, 0.0f) / (1.5f * k)) * (r > R ? 1.0f : 0.0f) *
                        (1.0f - smoothstep(30.0f * k, 32.0f * k, r)));
    });

    // Saucer: brushed metal in concentric bands with grooves and radial seams.
    canvas.paint([&](Vec2 p) {
        Vec2 v = p - c;
        float r = length(v), alpha = coverage(r - R);
        if (alpha <= 0.0f)
            return Color{};
        float u = r / R;
        float band = ramp({0.55f, 0.8f, 0.95f, 0.7f, 0.4f}, u);
        float brushed = 1.0f + 0.05f * noise(std::atan2(v.y, v.x) * 20.0f, r * 0.2f, 5);
        float groove = std::min(std::fabs(r - 19.5f * k), std::fabs(r - 26.0f * k));
        float angle = std::atan2(v.y, v.x), sector = 2 * pi / 12;
        float seamAngle = std::fabs(angle - sector * std::round(angle / sector)) * r;
        float seam = r > 19.5f * k && r < 26.0f * k ? seamAngle : 1e9f;
        float dark = 1.0f - 0.55f * coverage(std::min(groove, seam) - 0.45f * k);
        float g = band * brushed * dark;
        return rgba(g * 0.92f, g * 0.95f, g, alpha);
    });

    // Ring of lights between the grooves, amber and red by turns.
    canvas.glow([&](Vec2 p) {
        Vec2 v = p - c;
        float angle = std::atan2(v.y, v.x), sector = 2 * pi / 10;
        float index = std::round((angle - sector * 0.5f) / sector);
        Vec2 light = c + polar(index * sector + sector * 0.5f) * (22.8f * k);
        float d = length(p - light) / k;
        bool amber = int(index + 10) % 2 == 0;
        Color colour = amber ? rgba(1.0f, 0.8f, 0.3f) : rgba(1.0f, 0.3f, 0.25f);
        float core = coverage(d - 1.4f);
        return withAlpha(mix(colour, rgba(1, 1, 0.9f), core * 0.7f), clamp01(core + 0.7f * std::exp(-d * d / 3.0f)));
    });

    // Dome of tinted glass with a bright collar and a soft top light.
    const float dome = 15.0f * k;
    canvas.paint([&](Vec2 p) {
        float r = length(p - c);
        float collar = coverage(std::fabs(r - dome - 0.8f * k) - 1.1f * k);
        return rgba(0.85f, 0.9f, 0.95f, collar);
    });
    canvas.paint([&](Vec2 p) {
        float r = length(p - c), alpha = coverage(r - dome);
        if (alpha <= 0.0f)
            return Color{};
        float u = std::min(r / dome, 1.0f), nz = std::sqrt(1.0f - u * u);
        Color glass = mix(rgba(0.02f, 0.20f, 0.28f), rgba(0.25f, 0.85f, 0.85f), nz);
        float shine = std::exp(-(u - 0.55f) * (u - 0.55f) / 0.01f) * 0.35f + std::exp(-u * u / 0.03f) * 0.6f;
        return withAlpha(mix(glass, rgba(0.9f, 1, 1), clamp01(shine)), alpha);
    });
}

// The ship under full thrust, flying out of a glowing ring on a disc of deep
// space. The craft is painted on its own canvas at three quarters of the icon
// and laid on top, so it looks exactly like the sprite the player flies.
void paintIcon(Canvas& canvas)
{
    const Vec2 c = canvas.centre();
    const float k = canvas.size() / 256.0f, disc = 124 * k, ring = 104 * k;

    canvas.paint([&](Vec2 p) {
        float alpha = coverage(sdCircle(p, c, disc));
        if (alpha <= 0.0f)
            return Color{};
        // Lighter towards the upper left, where every sprite is lit from.
        float t = clamp01(length(p - (c + Vec2{-50, -50} * k)) / (2.2f * disc));
        Color space = mix(rgba(0.07f, 0.12f, 0.28f), rgba(0.01f, 0.015f, 0.06f), t);
        float dust = 0.5f + 0.5f * fbm(p * (1.0f / (40 * k)), 71, 4);
        return withAlpha(mix(space, rgba(0.16f, 0.10f, 0.30f), 0.35f * dust * dust), alpha);
    });
    Rng rng(2024);
    for (int i = 0; i < 40; ++i) {
        Vec2 star = c + polar(rng.range(0, 2 * pi)) * (std::sqrt(rng.uniform()) * (disc - 6 * k));
        float size = rng.range(0.5f, 1.4f) * k, brightness = rng.range(0.4f, 1.0f);
        canvas.glow([&](Vec2 p) {
            float d = length(p - star) / size;
            return rgba(0.85f, 0.92f, 1.0f, brightness * std::exp(-d * d));
        });
    }
    canvas.glow([&](Vec2 p) {
        float d = std::fabs(length(p - c) - ring) / k;
        float core = coverage(d - 2.2f);
        float halo = 0.7f * std::exp(-d * d / 50.0f) + 0.25f * std::exp(-d / 10.0f);
        Color colour = mix(rgba(0.15f, 0.50f, 1.0f), rgba(0.85f, 0.96f, 1.0f), core);
        return withAlpha(colour, clamp01(core + halo) * coverage(sdCircle(p, c, disc)));
    });

    Canvas craft(canvas.size() * 3 / 4);
    paintShip(craft);
    Canvas flames(craft.size());
    paintShipThrust(flames);
    // The ship's middle (design row 56 of 128) goes to the centre of the icon;
    // the flames below it still end inside the icon.
    const int left = (canvas.size() - craft.size()) / 2;
    const int top = int(c.y - craft.size() * 56.0f / 128.0f);
    for (const Canvas* layer : {&flames, &craft})
        for (int y = 0; y < layer->size(); ++y)
            for (int x = 0; x < layer->size(); ++x)
                if (layer->at(x, y).a > 0.0f)
                    canvas.blendOver(left + x, top + y, layer->at(x, y));
}

} // namespace art
