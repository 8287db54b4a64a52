#include "view/WorldPictures.h"

#include "effects/Background.h"
#include "view/EffectViews.h"

namespace view {

namespace {

constexpr const char* asteroidNames[WorldPictures::asteroidCount] = {
    "Asteroids/big_1", "Asteroids/big_2", "Asteroids/big_3", "Asteroids/med_1", "Asteroids/med_2",
    "Asteroids/med_3", "Asteroids/sml_1", "Asteroids/sml_2", "Asteroids/sml_3",
};

constexpr const char* fragmentNames[WorldPictures::fragmentCount] = {"Graphics/fragment_1", "Graphics/fragment_2",
                                                                     "Graphics/fragment_3", "Graphics/fragment_4"};

WorldPictures shared;
bool sharedLoaded = false;

} // namespace

void WorldPictures::load(platform::ResourceManager& resources)
{
    for (int i = 0; i < asteroidCount; ++i)
        asteroids[static_cast<size_t>(i)] = &resources.sprite(asteroidNames[i]);
    ship = &resources.sprite("Ships/ship_1");
    thrustMask = &resources.sprite("Ships/ship_thrust_mask");
    shield = &resources.sprite("Ships/ship_shield");
    gaugeFrame = &resources.sprite("Graphics/hud_curve");
    gaugeFill = &resources.sprite("Graphics/hud_curve_mask");
    accuracy = &resources.sprite("Graphics/accuracy");
    bullet = &resources.sprite("Graphics/bullet");
    bulletSpark = &resources.sprite("Graphics/bullet_particle");
    exhaustFlame = &resources.sprite("Graphics/exhaust_particle");
    for (int i = 0; i < fragmentCount; ++i)
        fragments[static_cast<size_t>(i)] = &resources.sprite(fragmentNames[i]);
    ufo = &resources.sprite("Graphics/ufo");
    powerUp = &resources.sprite("Graphics/powerup");
    star = &resources.sprite("Graphics/star");
    backgroundImages[0] = &resources.sprite("Graphics/special_1");
    backgroundImages[1] = &resources.sprite("Graphics/special_2");
}

// Later calls load nothing: every screen shares the one set.
void loadPictures(platform::ResourceManager& resources)
{
    if (sharedLoaded)
        return;
    shared.load(resources);
    sharedLoaded = true;
    installBackgroundView();
}

const WorldPictures& loadedPictures() { return shared; }

} // namespace view
