/*
 * Builds one backdrop layer and makes its stars twinkle. The constructor fills the particle slots
 * through makeStar and then places the image, taking values from the shared random generator in a
 * fixed order, so swapping two draws changes the layer a seed gives. After that, update changes
 * only alpha and phase.
 */
#include "effects/StarField.h"

#include <cmath>

#include "core/Arena.h"
#include "core/GameMath.h"
#include "core/GameRandom.h"

StarField::StarField()
{
    for (int i = 0; i < slotCount; ++i)
        store(makeStar());
    image.halfSize = imageHalfSize;
    imageAngle = static_cast<float>(gameRandom::next() % 360);
    // Keeps the image centre on the screen, between (0, 0) and (948, 692).
    image.y = static_cast<float>(gameRandom::next() % 693 - screenHeight / 2);
    image.x = static_cast<float>(gameRandom::next() % 949 - screenWidth / 2);
    imageIndex = 0;
}

// Bigger stars are brighter; the blue share varies on its own, so some stars
// look warm and some cold.
Particle StarField::makeStar()
{
    Particle star;
    const int size = gameRandom::next() % 5 + 5;
    star.halfSize = static_cast<float>(size);
    // Size 5 to 9 gives 0.5 to 0.9, and the random part adds up to 0.3.
    star.r = star.g = static_cast<float>(gameRandom::next() % 10) * 0.033333335f + static_cast<float>(size) * 0.1f;
    star.b = static_cast<float>(gameRandom::next() % 10) * 0.033333335f + static_cast<float>(size) * 0.1f;
    star.a = 1.0f;
    star.life = static_cast<float>(gameRandom::next() % 360);
    star.initialLife = static_cast<float>(gameRandom::next() % 10) * 0.1f + 0.3f;
    if (star.initialLife > 1.0f)
        star.initialLife = 1.0f;
    star.y = static_cast<float>(gameRandom::next() % screenHeight - screenHeight / 2);
    star.x = static_cast<float>(gameRandom::next() % screenWidth - screenWidth / 2);
    return star;
}

void StarField::update(float dt)
{
    for (Particle& star : particles) {
        // Steady stars keep the alpha of 1 that makeStar gave them.
        if (star.initialLife >= 1.0f)
            continue;
        star.a = 1.0f - gameMath::sin(star.life) * star.initialLife;
        star.life += dt * 5.0f;
    }
}
