// Asteroids and the rock fragments that fly off when they break.

#include <cmath>
#include <vector>

#include "Noise.h"
#include "Sprites.h"

namespace art {

namespace {

// A lumpy blob as a smooth field: positive inside, zero on the outline, about
// 1 - r*r near the middle. The harmonics are written as powers of x + iy, which
// are smooth, so the field has no seam at any angle and no kink at the centre.
class Lumps {
public:
    Lumps(Rng& rng, uint32_t seed, float lumpiness) : seed_(seed), lumpiness_(lumpiness)
    {
        for (int k = 2; k <= 6; ++k) {
            float amplitude = lumpiness * rng.range(0.5f, 1.0f) * 2.0f / float(k);
            float phase = rng.range(0, 2 * pi);
            waves_.push_back({amplitude * std::cos(phase), amplitude * std::sin(phase)});
        }
        // Walk out along many rays to find how far the blob reaches.
        for (int i = 0; i < 256; ++i) {
            Vec2 dir = polar(2 * pi * float(i) / 256.0f);
            float r = 0;
            while (r < 3.0f && (*this)(dir * (r + 0.002f)) > 0)
                r += 0.002f;
            extent_ = std::max(extent_, r);
        }
    }

    float operator()(Vec2 p) const
    {
        float r2 = dot(p, p), value = 1.0f - r2;
        // z^k for k = 2..6, rotated and weighted by each wave's complex amplitude,
        // and tamed by 2 / (1 + r^k) so that it stops growing beyond the outline.
        Vec2 z = {p.x * p.x - p.y * p.y, 2 * p.x * p.y};
        float rk = r2;
        for (const Vec2& w : waves_) {
            value += (z.x * w.x - z.y * w.y) * 2.0f / (1.0f + rk);
            z = {z.x * p.x - z.y * p.y, z.x * p.y + z.y * p.x};
            rk *= std::sqrt(r2);
        }
        return value + 0.5f * lumpiness_ * fbm(p * 1.6f, seed_, 3);
    }

    float extent() const { return extent_; }

private:
    uint32_t seed_;
    float lumpiness_;
    std::vector<Vec2> waves_;
    float extent_ = 0;
};

struct Crater {
    Vec2 centre;
    float radius, depth;
};

} // namespace

void paintAsteroid(Canvas& canvas, uint32_t seed)
{
    Rng rng(seed * 0x9E3779B1u + 7);
    const float size = float(canvas.size());
    const Vec2 centre = canvas.centre();
    // Smaller rocks get proportionally bigger features so they still read at 24 pixels.
    const bool small = size<48, big = size> 96;

    // The body is where a smooth lumpy field is positive. It is kept nearly
    // round so that the rock fills the collision circle the game gives it.
    const Lumps lumps(rng, seed, small ? 0.1f : 0.12f);
    // Scale so the widest point, edge blur included, ends inside the texture.
    const float toShape = lumps.extent() / (size * 0.5f - 1.0f);
    auto body = [&](Vec2 p) { return lumps((p - centre) * toShape); };

    std::vector<Crater> craters;
    int count = big ? 9 : small ? 2 : 5;
    for (int tries = 0; int(craters.size()) < count && tries < 200; ++tries) {
        Vec2 at = centre + Vec2{rng.range(-0.5f, 0.5f), rng.range(-0.5f, 0.5f)} * size;
        if (body(at) < 0.45f)
            continue;
        bool first = craters.empty();
        float radius = size * (small   ? rng.range(0.13f, 0.2f)
                               : first ? rng.range(0.13f, 0.17f)
                                       : rng.range(0.035f, 0.1f));
        craters.push_back({at, radius, rng.range(0.3f, 0.5f)});
    }

    // Each rock leans towards grey-brown or slate; the noise mixes in the other.
    const Color brown = rgba(0.52f, 0.45f, 0.38f), slate = rgba(0.40f, 0.44f, 0.50f);
    const float lean = rng.range(0.25f, 0.75f);
    const uint32_t tone = seed * 31 + 5, grain = seed * 31 + 11, relief = seed * 31 + 17, crags = seed * 31 + 23;
    const int octaves = big ? 5 : small ? 3 : 4;

    auto craterDepth = [&](Vec2 p) {
        float h = 0;
        for (const Crater& c : craters) {
            float t = length(p - c.centre) / c.radius;
            if (t < 1.0f)
                h -= c.depth * c.radius * (1.0f - t * t) * (1.0f - t * t);
            h += 0.18f * c.depth * c.radius * std::exp(-(t - 1.0f) * (t - 1.0f) / 0.03f);
        }
        return h;
    };
    auto height = [&](Vec2 p) {
        Vec2 u = (p - centre) * (1.0f / size);
        float dome = 0.42f * size * std::sqrt(std::max(body(p), 0.0f));
        float rough = 0.035f * size * fbm(u * 5.0f, relief, octaves);
        // Ridged noise makes sharp-crested crags rather than soft hills.
        float ridge = small ? 0.0f : 0.022f * size * (0.5f - std::fabs(noise(u * 9.0f, crags)));
        return dome + rough + ridge + craterDepth(p);
    };

    const Vec3 light = lightDirection();
    canvas.paint([&](Vec2 p) {
        float g = body(p);
        Vec2 slope = {body({p.x + 0.5f, p.y}) - body({p.x - 0.5f, p.y}),
                      body({p.x, p.y + 0.5f}) - body({p.x, p.y - 0.5f})};
        float alpha = coverage(-g / std::max(length(slope), 1e-4f));
        if (alpha <= 0.0f)
            return Color{};

        float dx = height({p.x + 0.5f, p.y}) - height({p.x - 0.5f, p.y});
        float dy = height({p.x, p.y + 0.5f}) - height({p.x, p.y - 0.5f});
        Vec3 n = normalize(Vec3{-dx, -dy, 1.0f});
        float diffuse = std::max(0.0f, dot(n, light));
        // A faint cold bounce light from the lower right keeps the dark side readable.
        float rim = std::pow(1.0f - n.z, 2.0f) * std::max(0.0f, 0.7f * n.x + 0.7f * n.y) * 0.3f;

        Vec2 u = (p - centre) * (1.0f / size);
        Color base = mix(brown, slate, clamp01(lean + 0.7f * fbm(u * 2.5f, tone, 3)));
        float mottle = 1.0f + 0.08f * noise(p * (small ? 0.6f : 0.45f), grain);
        // Crater floors are a little darker than the surface around them.
        float hollow = std::max(0.75f, 1.0f + 0.125f * std::min(craterDepth(p), 0.0f) / (0.02f * size));
        float shade = (0.12f + 1.05f * diffuse) * mottle * hollow;
        return Color{base.r * shade + 0.4f * rim, base.g * shade + 0.5f * rim, base.b * shade + 0.7f * rim, alpha};
    });
}

namespace {

// A flat-faceted shard: a fan of triangles around an off-centre apex, each face
// lit at its own angle, with a slightly soft silhouette.
void paintShard(Canvas& canvas, const std::vector<Vec2>& hull, Vec2 apex, Rng& rng)
{
    std::vector<float> shade;
    for (size_t i = 0; i < hull.size(); ++i)
        shade.push_back(rng.range(0.45f, 1.0f));
    canvas.paintSupersampled(
        [&](Vec2 p) {
            float d = sdPolygon(p, hull);
            if (d > 1.5f)
                return Color{};
            // Which face of the fan holds p: the one whose edge pair brackets its angle.
            float level = shade[0];
            for (size_t i = 0; i < hull.size(); ++i) {
                Vec2 a = hull[i] - apex, b = hull[(i + 1) % hull.size()] - apex, q = p - apex;
                if (cross(a, q) * cross(a, b) >= 0 && cross(q, b) * cross(a, b) >= 0) {
                    level = shade[i];
                    break;
                }
            }
            float grey = 0.55f + 0.45f * level;
            return rgba(grey, grey, grey, coverage(d, 1.6f));
        },
        3);
}

} // namespace

void paintFragment(Canvas& canvas, int variant)
{
    const float s = float(canvas.size());
    const Vec2 c = canvas.centre();
    Rng rng(uint64_t(variant) * 977 + 3);

    if (variant == 1) {
        // Broad angular chip.
        std::vector<Vec2> hull;
        for (int i = 0; i < 6; ++i) {
            float a = 2 * pi * (float(i) + rng.range(-0.25f, 0.25f)) / 6.0f;
            float r = s * rng.range(0.3f, 0.44f);
            hull.push_back(c + rotate(Vec2{std::cos(a) * r, std::sin(a) * r * 0.7f}, 0.5f));
        }
        paintShard(canvas, hull, c + Vec2{-s * 0.06f, -s * 0.05f}, rng);
    } else if (variant == 2) {
        // Long splinter with a ridge down its length.
        std::vector<Vec2> hull = {
            {s * 0.50f, s * 0.04f}, {s * 0.62f, s * 0.30f}, {s * 0.60f, s * 0.70f},
            {s * 0.47f, s * 0.96f}, {s * 0.38f, s * 0.62f}, {s * 0.40f, s * 0.25f},
        };
        paintShard(canvas, hull, {s * 0.50f, s * 0.5f}, rng);
    } else if (variant == 3) {
        // Hot spark: a bright core with four tapering rays.
        canvas.paint([&](Vec2 p) {
            Vec2 v = (p - c) * (2.0f / s);
            float r2 = dot(v, v);
            float core = std::exp(-r2 / 0.012f);
            float halo = 0.45f * std::exp(-r2 / 0.08f);
            float rays = std::exp(-std::fabs(v.y) / 0.035f) * std::exp(-std::fabs(v.x) / 0.35f) +
                         std::exp(-std::fabs(v.x) / 0.035f) * std::exp(-std::fabs(v.y) / 0.35f);
            float fadeOut = 1.0f - smoothstep(0.75f, 1.0f, std::sqrt(r2));
            return rgba(1, 1, 1, clamp01(core + halo + 0.8f * rays) * fadeOut);
        });
    } else {
        // Rounded chunk of rock, shaded like a tiny asteroid in grey.
        const Lumps lumps(rng, 4242, 0.3f);
        const float toShape = lumps.extent() / (s * 0.36f);
        auto body = [&](Vec2 p) { return lumps((p - c) * toShape); };
        const Vec3 light = lightDirection();
        canvas.paint([&](Vec2 p) {
            float g = body(p);
            Vec2 slope = {body({p.x + 0.5f, p.y}) - body({p.x - 0.5f, p.y}),
                          body({p.x, p.y + 0.5f}) - body({p.x, p.y - 0.5f})};
            float alpha = coverage(-g / std::max(length(slope), 1e-4f), 1.6f);
            if (alpha <= 0.0f)
                return Color{};
            auto height = [&](Vec2 q) { return 0.3f * s * std::sqrt(std::max(body(q), 0.0f)); };
            float dx = height({p.x + 0.5f, p.y}) - height({p.x - 0.5f, p.y});
            float dy = height({p.x, p.y + 0.5f}) - height({p.x, p.y - 0.5f});
            Vec3 n = normalize(Vec3{-dx, -dy, 1.0f});
            float lit = 0.35f + 0.65f * std::max(0.0f, dot(n, light));
            float grey = lit * (0.85f + 0.15f * noise((p - c) * 0.3f, 77));
            return rgba(grey, grey, grey, alpha);
        });
    }
}

} // namespace art
