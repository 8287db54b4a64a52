#include "effects/Background.h"

#include <array>

#include "core/Globals.h"
#include "effects/StarField.h"

namespace {

// Built during static initialisation, before start-up seeds the game's
// generator, so every run shows the same sky. The first layer is built (and
// drawn) first.
std::array<StarField, 2> layers;
// Initialised after the layers, since it comes later in this file.
const std::array<StarField, 2> builtLayers = layers;

bool texturesLoaded = false;

} // namespace

void loadBackgroundTextures()
{
    if (texturesLoaded)
        return;
    // The stars take their own handle on the bullet spark image.
    StarField::starPicture = &resourceManager->sprite("Graphics/star");
    StarField::imagePictures[0] = &resourceManager->sprite("Graphics/special_1");
    StarField::imagePictures[1] = &resourceManager->sprite("Graphics/special_2");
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

void restoreBuiltBackground() { layers = builtLayers; }

const StarField& backgroundLayer(int index) { return layers.at(static_cast<size_t>(index)); }
