/*
 * Draws the particle effects and the backdrop. The trail, exhaust, fragment and star views each
 * pick a picture and leave the drawing to one shared loop over the particle slots; the backdrop
 * runs the star view on two layers.
 */
#include "view/EffectViews.h"

#include "core/Arena.h"
#include "effects/Background.h"
#include "render/Canvas.h"

namespace view {

void drawParticles(const ParticleSystem& system, const platform::Sprite& picture, int slots)
{
    // Particle positions are measured from the arena's centre, so x = 0 has to land at
    // arenaHalfWidth on the canvas.
    const render::Transform arena = render::Transform::at(arenaHalfWidth, arenaHalfHeight);
    for (int i = 0; i < slots; ++i) {
        const Particle& p = system.particles[static_cast<size_t>(i)];
        // Skips rather than stops: a live particle may sit in a slot after a spent one.
        if (p.life <= 0.0f)
            continue;
        const float h = p.halfSize;
        render::sprite(picture, {p.x - h, p.y - h, p.x + h, p.y + h}, arena, {p.r, p.g, p.b, p.a}, render::Blend::Add);
    }
}

void drawBulletTrail(const BulletTrail& trail, const WorldPictures& pictures)
{
    drawParticles(trail, *pictures.bulletSpark);
}

void drawExhaust(const ExhaustTrail& exhaust, const WorldPictures& pictures)
{
    drawParticles(exhaust, *pictures.exhaustFlame);
}

void drawFragments(const FragmentBurst& burst, const WorldPictures& pictures)
{
    // textureIndex has to stay within 0..3, the fragment pictures loaded; it is not checked here.
    drawParticles(burst, *pictures.fragments[static_cast<size_t>(burst.textureIndex)], FragmentBurst::drawnSlots);
}

void drawStarField(const StarField& layer, const WorldPictures& pictures, const ViewFlags& flags)
{
    drawParticles(layer, *pictures.star);
    if (!flags.backgroundImages)
        return;
    const Particle& image = layer.image;
    // The turn comes after the placing, so the image spins about its own centre and not about the
    // arena's.
    const render::Transform frame =
        render::Transform::at(image.x + arenaHalfWidth, image.y + arenaHalfHeight).rotated(layer.imageAngle);
    render::centredSprite(*pictures.backgroundImages[static_cast<size_t>(layer.imageIndex)], image.halfSize, frame,
                          render::white, render::Blend::Add);
}

void drawBackground(const WorldPictures& pictures, const ViewFlags& flags)
{
    drawStarField(backgroundLayer(0), pictures, flags);
    drawStarField(backgroundLayer(1), pictures, flags);
}

} // namespace view
