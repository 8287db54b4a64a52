#include "effects/Background.h"

#include <array>
#include <cstddef>

#include "effects/StarField.h"

namespace {

// Built during static initialisation, before start-up seeds the game's
// generator, so every run shows the same sky. The first layer is built (and
// drawn) first.
std::array<StarField, 2> layers;
// Initialised after the layers, since it comes later in this file.
const std::array<StarField, 2> builtLayers = layers;

} // namespace

void updateBackground(float dt)
{
    for (StarField& layer : layers)
        layer.update(dt);
}

void restoreBuiltBackground() { layers = builtLayers; }

const StarField& backgroundLayer(int index) { return layers.at(static_cast<std::size_t>(index)); }
