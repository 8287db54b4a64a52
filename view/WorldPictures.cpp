/*
 * Fills the table of sprite pointers that the views draw from, asking the resource manager for
 * each picture by name. The two name lists fix which index means which picture.
 */
#include "view/WorldPictures.h"

#include "core/Pictures.h"

namespace view {

namespace {

// An asteroid's textureIndex picks from this order: 0..2 big, 3..5 medium, 6..8 small. Moving a
// name changes which rock is drawn with it.
constexpr const char* asteroidNames[WorldPictures::asteroidCount] = {
    pictures::asteroidBig1,    pictures::asteroidBig2,    pictures::asteroidBig3,
    pictures::asteroidMedium1, pictures::asteroidMedium2, pictures::asteroidMedium3,
    pictures::asteroidSmall1,  pictures::asteroidSmall2,  pictures::asteroidSmall3,
};

// Indexed by a fragment burst's textureIndex.
constexpr const char* fragmentNames[WorldPictures::fragmentCount] = {pictures::fragment1, pictures::fragment2,
                                                                     pictures::fragment3, pictures::fragment4};

} // namespace

// Keeps addresses of sprites that the manager hands out by reference, so those sprites must
// outlive this set. The views follow the pointers without a null check, so this has to finish
// before anything is drawn.
void WorldPictures::load(platform::ResourceManager& resources)
{
    for (int i = 0; i < asteroidCount; ++i)
        asteroids[static_cast<size_t>(i)] = &resources.sprite(asteroidNames[i]);
    ship = &resources.sprite(pictures::ship);
    thrustMask = &resources.sprite(pictures::shipThrustMask);
    shield = &resources.sprite(pictures::shipShield);
    gaugeFrame = &resources.sprite(pictures::hudCurve);
    gaugeFill = &resources.sprite(pictures::hudCurveMask);
    accuracy = &resources.sprite(pictures::accuracy);
    bullet = &resources.sprite(pictures::bullet);
    bulletSpark = &resources.sprite(pictures::bulletParticle);
    exhaustFlame = &resources.sprite(pictures::exhaustParticle);
    for (int i = 0; i < fragmentCount; ++i)
        fragments[static_cast<size_t>(i)] = &resources.sprite(fragmentNames[i]);
    ufo = &resources.sprite(pictures::ufo);
    powerUp = &resources.sprite(pictures::powerUp);
    star = &resources.sprite(pictures::star);
    // A star layer's imageIndex chooses between these two.
    backgroundImages[0] = &resources.sprite(pictures::nebula1);
    backgroundImages[1] = &resources.sprite(pictures::nebula2);
}

} // namespace view
