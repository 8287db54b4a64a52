#pragma once

#include "effects/BulletTrail.h"
#include "effects/ExhaustTrail.h"
#include "effects/FragmentBurst.h"
#include "effects/ParticleSystem.h"
#include "effects/StarField.h"
#include "platform/Sprite.h"
#include "view/ViewFlags.h"
#include "view/WorldPictures.h"

// How the effects look. Drawing changes nothing of an effect.
namespace view {

// The first `slots` slots whose life is above 0, each its picture added to
// the screen in the particle's own colour, as one batch.
void drawParticles(const ParticleSystem& system, const platform::Sprite& picture,
                   int slots = ParticleSystem::slotCount);

void drawBulletTrail(const BulletTrail& trail, const WorldPictures& pictures);
void drawExhaust(const ExhaustTrail& exhaust, const WorldPictures& pictures);
// Only slots 0..49: fragments in later slots move and age unseen.
void drawFragments(const FragmentBurst& burst, const WorldPictures& pictures);
// The stars, then the layer's large image when the flags show them.
void drawStarField(const StarField& layer, const WorldPictures& pictures, const ViewFlags& flags);
// Both backdrop layers, first one first; the first thing drawn after the
// screen is cleared. Every screen draws it, the menus too, with the flags of
// its own choosing.
void drawBackground(const WorldPictures& pictures, const ViewFlags& flags);

} // namespace view
