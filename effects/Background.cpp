#include "effects/Background.h"

#include <array>

#include "core/Globals.h"
#include "effects/StarField.h"

namespace {

// Built during static initialisation, before start-up seeds rand(), so every
// run shows the same sky. The first layer is built (and drawn) first.
std::array<StarField, 2> layers;

bool texturesLoaded = false;

} // namespace

void loadBackgroundTextures()
{
    if (texturesLoaded)
        return;
    // The stars take their own handle on the bullet spark image.
    StarField::starTexture = resourceManager->texture("Graphics/bullet_particle");
    StarField::imageTextures[0] = resourceManager->texture("Graphics/special_1");
    StarField::imageTextures[1] = resourceManager->texture("Graphics/special_2");
    texturesLoaded = true;
}

void updateBackground(float dt)
{
    for (StarField& layer : layers)
        layer.update(dt);
}

void drawBackground()
{
    for (StarField& layer : layers)
        layer.draw();
}

const StarField& backgroundLayer(int index) { return layers.at(static_cast<size_t>(index)); }
