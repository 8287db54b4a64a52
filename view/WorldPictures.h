#pragma once

#include <array>

#include "platform/ResourceManager.h"
#include "platform/Sprite.h"

namespace view {

// Every picture the world and its effects are drawn with, looked up by name
// once. The objects themselves hold none: they are drawn by the views, which
// are given these.
struct WorldPictures {
    static constexpr int asteroidCount = 9; // three variants for each size class, big first
    static constexpr int fragmentCount = 4;

    std::array<const platform::Sprite*, asteroidCount> asteroids{};
    const platform::Sprite* ship = nullptr;
    const platform::Sprite* thrustMask = nullptr;
    const platform::Sprite* shield = nullptr;
    const platform::Sprite* gaugeFrame = nullptr;
    const platform::Sprite* gaugeFill = nullptr;
    const platform::Sprite* accuracy = nullptr;
    const platform::Sprite* bullet = nullptr;
    const platform::Sprite* bulletSpark = nullptr; // the bullet trail's and the power-up ring's
    const platform::Sprite* exhaustFlame = nullptr;
    std::array<const platform::Sprite*, fragmentCount> fragments{};
    const platform::Sprite* ufo = nullptr;
    const platform::Sprite* powerUp = nullptr;
    const platform::Sprite* star = nullptr;
    std::array<const platform::Sprite*, 2> backgroundImages{};

    // Looks up every name; throws as the resource manager does for a missing one.
    // Whoever opened the resources does this once and hands the set on.
    void load(platform::ResourceManager& resources);
};

} // namespace view
