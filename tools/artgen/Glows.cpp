// Light sources: shots, particles, pick-ups, the HUD accuracy icon and the
// faint nebulae behind the stars.

#include <cmath>
#include <vector>

#include "Noise.h"
#include "Sprites.h"

namespace art {

namespace {

// Gaussian bump that reaches exactly zero at t = 1 (t is the distance from the
// centre as a fraction of the radius), so no square edge can show.
float falloff(float t, float sharpness)
{
    if (t >= 1.0f)
        return 0.0f;
    float edge = std::exp(-sharpness);
    return (std::exp(-sharpness * t * t) - edge) / (1.0f - edge);
}

} // namespace

void paintBullet(Canvas& canvas)
{
    const Vec2 c = canvas.centre();
    const float k = canvas.size() / 64.0f, R = canvas.half();
    // Shots spin as they fly, so the bolt is a round spark whose four long and
    // four short rays turn into a twinkle.
    canvas.paint([&](Vec2 p) {
        Vec2 v = (p - c) * (1.0f / k);
        float r = length(v) * k / R;
        float rays = 0;
        for (int i = 0; i < 4; ++i) {
            Vec2 axis = polar(float(i) * pi / 4);
            float along = std::fabs(dot(v, axis)), across = std::fabs(cross(axis, v));
            float reach = i % 2 == 0 ? 26.0f : 14.0f;
            rays += std::exp(-across * across / 1.5f) * std::max(0.0f, 1.0f - along / reach);
        }
        float halo = 0.65f * falloff(r, 5.0f);
        return rgba(0.6f, 0.88f, 1.0f, clamp01(halo + 0.7f * rays) * (1.0f - smoothstep(0.85f, 1.0f, r)));
    });
    canvas.glow([&](Vec2 p) {
        float d = sdCircle(p, c, 4.5f * k);
        float core = coverage(d, 1.5f * k);
        float hot = coverage(d + 1.5f * k, 1.5f * k);
        return withAlpha(mix(rgba(0.75f, 0.94f, 1.0f), rgba(1, 1, 1), hot), core);
    });
}

void paintBulletParticle(Canvas& canvas)
{
    const Vec2 c = canvas.centre();
    const float R = canvas.half();
    canvas.paint([&](Vec2 p) { return rgba(1, 1, 1, falloff(length(p - c) / R, 4.5f)); });
}

void paintExhaustParticle(Canvas& canvas)
{
    const Vec2 c = canvas.centre();
    const float R = canvas.half();
    canvas.paint([&](Vec2 p) {
        Vec2 v = (p - c) * (1.0f / R);
        // Noise both ruffles the outline and mottles the inside of the puff.
        float wobble = 1.0f + 0.18f * fbm(v * 2.2f, 31, 3);
        float t = length(v) * wobble;
        float mottle = 0.8f + 0.2f * fbm(v * 4.0f, 47, 3);
        float a = falloff(std::min(t, 1.0f), 3.0f) * mottle * (1.0f - smoothstep(0.9f, 1.0f, length(v)));
        return rgba(1, 1, 1, clamp01(a));
    });
}

void paintPowerup(Canvas& canvas)
{
    const Vec2 c = canvas.centre();
    const float k = canvas.size() / 64.0f, R = canvas.half();
    const Color deep = rgba(0.0f, 0.45f, 0.35f), bright = rgba(0.35f, 1.0f, 0.75f);

    canvas.paint([&](Vec2 p) { return withAlpha(bright, 0.55f * falloff(length(p - c) / R, 3.0f)); });

    // A gem standing on its point: an outer hexagon, a flat table and the facets
    // between them, each a different shade of green.
    std::vector<Vec2> outer, table;
    for (int i = 0; i < 6; ++i) {
        Vec2 dir = polar(-pi / 2 + float(i) * pi / 3);
        outer.push_back(c + Vec2{dir.x * 17.0f, dir.y * 22.0f} * k);
        table.push_back(c + Vec2{dir.x * 8.0f, dir.y * 10.0f - 2.0f} * k);
    }
    const float facetLight[6] = {1.0f, 0.55f, 0.3f, 0.2f, 0.45f, 0.85f};
    canvas.paintSupersampled(
        [&](Vec2 p) {
            float d = sdPolygon(p, outer);
            if (d > 1.0f)
                return Color{};
            float level = 1.15f;
            if (sdPolygon(p, table) > 0) {
                // The facet between corner i and i+1 of both hexagons.
                float angle = std::atan2(p.y - c.y, p.x - c.x) + pi / 2;
                int i = int(std::floor(angle / (pi / 3) + 6.0f)) % 6;
                level = facetLight[i];
            }
            Color col = level > 1.0f ? mix(bright, rgba(1, 1, 1), 0.35f) : mix(deep, bright, level);
            return withAlpha(col, coverage(d));
        },
        3);

    // Outline of the facets and a star-shaped glint on the upper left.
    canvas.glow([&](Vec2 p) {
        float edges = 1e9f;
        for (int i = 0; i < 6; ++i) {
            edges = std::min(edges, sdSegment(p, outer[i], table[i]));
            edges = std::min(edges, sdSegment(p, table[i], table[(i + 1) % 6]));
        }
        float line = 0.35f * coverage(edges - 0.4f * k) * coverage(sdPolygon(p, outer));
        Vec2 v = (p - (c + Vec2{-6.0f, -9.0f} * k)) * (1.0f / k);
        float glint = std::exp(-std::fabs(v.x) * 1.2f) * std::exp(-std::fabs(v.y) * 0.35f) +
                      std::exp(-std::fabs(v.y) * 1.2f) * std::exp(-std::fabs(v.x) * 0.35f);
        return rgba(1, 1, 1, clamp01(line + 0.9f * glint * (1.0f - smoothstep(0, 7, length(v)))));
    });
}

void paintAccuracy(Canvas& canvas)
{
    // Gun-sight: a ring with four ticks and a red dot in the middle.
    const Vec2 c = canvas.centre();
    const float k = canvas.size() / 32.0f;
    auto sight = [&](Vec2 p) {
        float ring = sdRing(p, c, 8.5f * k, 1.3f * k);
        float ticks = 1e9f;
        for (int i = 0; i < 4; ++i) {
            Vec2 dir = polar(float(i) * pi / 2);
            ticks = std::min(ticks, sdCapsule(p, c + dir * (4.5f * k), c + dir * (12.5f * k), 1.1f * k));
        }
        return std::min(ring, ticks);
    };
    canvas.paint([&](Vec2 p) {
        float d = sight(p);
        return rgba(0.5f, 0.85f, 1.0f,
                    0.45f * std::exp(-std::max(d, 0.0f) / (1.2f * k)) * (d > 0 ? 1.0f : 0.0f) *
                        (1.0f - smoothstep(13.0f * k, 15.5f * k, length(p - c))));
    });
    canvas.paint([&](Vec2 p) {
        float d = sight(p);
        return rgba(0.92f, 0.97f, 1.0f, coverage(d));
    });
    canvas.paint([&](Vec2 p) {
        float d = sdCircle(p, c, 2.6f * k);
        Color dot = mix(rgba(1.0f, 0.15f, 0.1f), rgba(1.0f, 0.8f, 0.7f), coverage(d + 1.4f * k, 1.5f));
        return withAlpha(dot, coverage(d));
    });
}

void paintNebula(Canvas& canvas, int variant)
{
    const Vec2 c = canvas.centre();
    const float R = canvas.half();

    if (variant == 1) {
        // A tilted spiral galaxy in deep blue and violet with a pale core.
        const Color blue = rgba(0.25f, 0.4f, 1.0f), violet = rgba(0.6f, 0.3f, 0.95f), core = rgba(0.95f, 0.9f, 1.0f);
        canvas.paint([&](Vec2 p) {
            Vec2 v = rotate((p - c) * (0.92f / R), -0.5f);
            v.y /= 0.62f; // seen at an angle, the disc is an ellipse
            float r = length(v);
            if (r >= 1.0f)
                return Color{};
            float angle = std::atan2(v.y, v.x);
            // Logarithmic spiral with two arms.
            float arm = 0.5f + 0.5f * std::cos(2.0f * (angle - 2.6f * std::log(r + 0.08f)));
            Vec2 swirl = rotate(v, 2.5f * (1.0f - r));
            float cloud = 0.5f + 0.5f * fbm(swirl * 3.5f, 611, 5);
            float dust = 0.5f + 0.5f * fbm(swirl * 7.0f, 613, 4);
            float arms = std::pow(arm, 2.5f) * cloud * (0.6f + 0.4f * dust);
            float disc = falloff(r, 1.6f);
            float density = disc * (0.35f * cloud + 1.6f * arms) + 0.9f * std::exp(-r * r / 0.012f);
            Color col = mix(blue, violet, clamp01(0.5f + 0.9f * fbm(v * 2.0f, 617, 3)));
            col = mix(col, core, std::exp(-r * r / 0.03f));
            return withAlpha(col, 0.5f * clamp01(density) * (1.0f - smoothstep(0.8f, 1.0f, r)));
        });
    } else {
        // A loose cloud of teal and magenta gas, folded by domain warping.
        const Color teal = rgba(0.1f, 0.8f, 0.8f), magenta = rgba(0.9f, 0.2f, 0.75f), white = rgba(1, 0.9f, 1);
        canvas.paint([&](Vec2 p) {
            Vec2 v = (p - c) * (1.0f / R);
            float r = length(v);
            if (r >= 1.0f)
                return Color{};
            Vec2 warp = {fbm(v * 1.8f, 701, 4), fbm(v * 1.8f + Vec2{5.2f, 1.3f}, 703, 4)};
            float gas = 0.5f + 0.5f * fbm(v * 2.2f + warp * 1.6f, 707, 5);
            float lanes = smoothstep(0.35f, 0.6f, 0.5f + 0.5f * fbm(v * 4.0f + warp, 709, 4));
            float edge = r * (1.0f + 0.25f * fbm(v * 2.5f, 711, 3));
            float density = smoothstep(0.25f, 0.75f, gas) * falloff(std::min(edge, 1.0f), 1.5f) *
                            (0.45f + 0.55f * lanes);
            Color col = mix(teal, magenta, smoothstep(0.3f, 0.7f, 0.5f + 0.6f * warp.x));
            col = mix(col, white, smoothstep(0.75f, 0.95f, gas) * 0.6f);
            return withAlpha(col, 0.5f * clamp01(density * 1.8f) * (1.0f - smoothstep(0.85f, 1.0f, r)));
        });
        // A few young stars shining through the gas.
        Rng rng(2024);
        for (int i = 0; i < 5; ++i) {
            // One draw per statement: the order of operands in an expression is up to the compiler.
            float angle = rng.range(0, 2 * pi), distance = R * rng.range(0.05f, 0.5f);
            Vec2 star = c + polar(angle) * distance;
            float size = rng.range(0.8f, 1.6f);
            canvas.glow([&](Vec2 p) {
                float d2 = dot(p - star, p - star);
                return rgba(1, 0.95f, 1, 0.8f * std::exp(-d2 / (size * size * 2.0f)));
            });
        }
    }
}

} // namespace art
