#include "effects/StarField.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>

#include "core/Arena.h"
#include "core/Globals.h"
#include "core/Quad.h"

platform::Texture StarField::starTexture;
std::array<platform::Texture, 2> StarField::imageTextures;

StarField::StarField()
{
    for (int i = 0; i < slotCount; ++i)
        store(makeStar());
    backgroundImagesVisible = true;
    image.halfSize = imageHalfSize;
    imageAngle = static_cast<float>(std::rand() % 360);
    // Keeps the image centre on the screen, between (0, 0) and (948, 692).
    image.y = static_cast<float>(std::rand() % 693 - screenHeight / 2);
    image.x = static_cast<float>(std::rand() % 949 - screenWidth / 2);
    imageIndex = 0;
}

// Bigger stars are brighter; the blue share varies on its own, so some stars
// look warm and some cold.
Particle StarField::makeStar()
{
    Particle star;
    const int size = std::rand() % 5 + 5;
    star.halfSize = static_cast<float>(size);
    star.r = star.g = static_cast<float>(std::rand() % 10) * 0.033333335f + static_cast<float>(size) * 0.1f;
    star.b = static_cast<float>(std::rand() % 10) * 0.033333335f + static_cast<float>(size) * 0.1f;
    star.a = 1.0f;
    star.life = static_cast<float>(std::rand() % 360);
    star.initialLife = static_cast<float>(std::rand() % 10) * 0.1f + 0.3f;
    if (star.initialLife > 1.0f)
        star.initialLife = 1.0f;
    star.y = static_cast<float>(std::rand() % screenHeight - screenHeight / 2);
    star.x = static_cast<float>(std::rand() % screenWidth - screenWidth / 2);
    return star;
}

void StarField::update(float dt)
{
    for (Particle& star : particles) {
        if (star.initialLife >= 1.0f)
            continue;
        star.a = 1.0f - std::sin(star.life) * star.initialLife;
        star.life += dt * 5.0f;
    }
}

void StarField::draw()
{
    drawBatch(starTexture);
    if (backgroundImagesVisible)
        drawImage();
}

void StarField::drawImage() const
{
    const float h = image.halfSize;
    imageTextures[imageIndex].bind();
    glLoadIdentity();
    glTranslatef(image.x + arenaHalfWidth, image.y + arenaHalfHeight, 0.0f);
    glRotatef(imageAngle, 0.0f, 0.0f, 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, 1);
    drawTexturedQuad(-h, -h, h, h);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1, 1, 1);
}
