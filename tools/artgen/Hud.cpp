// The curved gauge in the lower screen corners: a metal frame and the solid
// band the game fills from the bottom up.

#include <cmath>

#include "Sprites.h"

namespace art {

namespace {

// The band is a quarter of an elliptic ring centred beyond the image's lower
// right corner: it rises straight up from the bottom edge and bends over to the
// right near the top. The game draws the image with its left quarter off
// screen and prints the gauge's label in the corner, so the band's foot stands
// clear of both, and its top reaches close to the image's top edge so that the
// whole fill range shows.
struct Band {
    float k;
    Vec2 centre;
    Vec2 inner, outer; // radii of the two edges
    float cutX;        // the band's upper end

    explicit Band(float size)
        : k(size / 256.0f),
          centre{272 * k, 256 * k},
          inner{78 * k, 208 * k},
          outer{114 * k, 244 * k},
          cutX(249 * k)
    {
    }

    float operator()(Vec2 p) const
    {
        float ring = std::max(sdEllipse(p, centre, outer), -sdEllipse(p, centre, inner));
        // The upper end is cut square, with its outer corner chamfered.
        float cut = p.x - cutX;
        float chamfer = ((p.x - (cutX - 10 * k)) - (p.y - topAt(cutX - 10 * k))) * 0.7071f;
        return std::max({ring, cut, chamfer});
    }

    // Height of the band's outer edge at x.
    float topAt(float x) const
    {
        float u = (x - centre.x) / outer.x;
        return centre.y - outer.y * std::sqrt(std::max(0.0f, 1.0f - u * u));
    }

    // Position along the inner edge (0 at the bottom of the image, growing
    // towards the top) of the point nearest p, as an angle on the ellipse.
    float innerAngle(Vec2 p) const
    {
        float t = std::atan2((p.y - centre.y) / inner.y, (p.x - centre.x) / inner.x);
        return (t < 0 ? t + 2 * pi : t) - pi;
    }
    Vec2 innerPoint(float angle) const { return centre + Vec2{-inner.x * std::cos(angle), -inner.y * std::sin(angle)}; }
    // Unit normal of the inner edge, pointing away from the band.
    Vec2 innerNormal(float angle) const
    {
        return normalize(Vec2{std::cos(angle) / inner.x, std::sin(angle) / inner.y});
    }
};

} // namespace

void paintHudCurve(Canvas& canvas)
{
    const Band band(float(canvas.size()));
    const float k = band.k;
    const Vec3 light = lightDirection();
    auto metal = [&](float lit, float shine) {
        Color c = ramp({rgba(0.16f, 0.2f, 0.27f), rgba(0.45f, 0.52f, 0.62f), rgba(0.78f, 0.84f, 0.92f)}, lit);
        return mix(c, rgba(1, 1, 1), shine);
    };
    // Tube-like stroke around a shape: the cross-section is lit as a rounded rod.
    auto rod = [&](auto field, float halfWidth) {
        return [&, field, halfWidth](Vec2 p) {
            float d = field(p);
            float alpha = coverage(std::fabs(d) - halfWidth);
            if (alpha <= 0.0f)
                return Color{};
            float s = clamp01(std::fabs(d) / halfWidth) * (d < 0 ? -1.0f : 1.0f);
            Vec2 n2 = fieldNormal(field, p) * s;
            Vec3 n = {n2.x, n2.y, std::sqrt(std::max(0.0f, 1.0f - s * s))};
            float diffuse = std::max(0.0f, dot(n, light));
            float shine = std::pow(std::max(0.0f, dot(normalize(Vec3{light.x, light.y, light.z + 1}), n)), 24.0f);
            return withAlpha(metal(0.25f + 0.75f * diffuse, shine * 0.8f), alpha);
        };
    };

    // A faint blue haze just outside the frame so it reads against black space.
    canvas.paint([&](Vec2 p) {
        float d = band(p);
        return rgba(0.2f, 0.5f, 1.0f, d > 0 ? 0.3f * std::exp(-d / (3.0f * k)) : 0.0f);
    });

    // Scale ticks along the inner edge, pointing away from the band; every third is longer.
    auto ticks = [&](Vec2 p) {
        const float step = pi / 26;
        float index = std::max(1.0f, std::min(std::round(band.innerAngle(p) / step), 9.0f));
        float angle = index * step;
        Vec2 foot = band.innerPoint(angle), out = band.innerNormal(angle);
        float reach = int(index) % 3 == 0 ? 13.0f : 8.0f;
        return sdSegment(p, foot + out * (4 * k), foot + out * ((4 + reach) * k));
    };
    canvas.paint(rod(ticks, 1.3f * k));

    // Thin accent line just outside the band, along its middle stretch.
    canvas.paint([&](Vec2 p) {
        float along = band.innerAngle(p);
        float visible = smoothstep(0.1f * pi, 0.16f * pi, along) * (1.0f - smoothstep(0.36f * pi, 0.42f * pi, along));
        if (visible <= 0.0f)
            return Color{};
        float d = std::fabs(sdEllipse(p, band.centre, band.outer + Vec2{7, 7} * k)) - 0.7f * k;
        return rgba(0.45f, 0.8f, 1.0f, visible * (coverage(d) * 0.8f + 0.25f * std::exp(-std::max(d, 0.0f) / 2.0f)));
    });

    canvas.paint(rod(band, 2.6f * k));
}

void paintHudCurveMask(Canvas& canvas)
{
    const Band band(float(canvas.size()));
    canvas.paint([&](Vec2 p) { return rgba(1, 1, 1, coverage(band(p))); });
}

} // namespace art
