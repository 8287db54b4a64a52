#include "game/Hud.h"

#include <GL/gl.h>

#include "core/Text.h"
#include "world/Ship.h"

namespace hud {

std::string statusText(int32_t level, int32_t score, bool showFps, int32_t fps)
{
    std::string text = "Korvane\n" + formatNumber("Level: ", level) + "\n";
    text += formatNumber("Score: ", score) + "\n";
    if (showFps)
        text += formatNumber("FPS: ", fps);
    return text;
}

float iconStep(int count)
{
    if (static_cast<float>(count) * iconSpacing > iconRowReach)
        return iconRowReach / static_cast<float>(count);
    return iconSpacing;
}

float iconRightEdge(int index, int count)
{
    return iconRowRight - static_cast<float>(index) * iconStep(count);
}

// Texture u = 0 lies at the right edge, so each image is mirrored.
void drawIconRow(const platform::Texture& texture, int count, float top, float bottom)
{
    if (count <= 0)
        return;
    texture.bind();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        const float right = iconRightEdge(i, count);
        const float left = right - static_cast<float>(iconSize);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(right, top);
        glTexCoord2f(1, 0);
        glVertex2f(left, top);
        glTexCoord2f(1, 1);
        glVertex2f(left, bottom);
        glTexCoord2f(0, 1);
        glVertex2f(right, bottom);
        glEnd();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}

void drawAccuracyIcons(int count) { drawIconRow(Ship::images().accuracy, count, 50.0f, 95.0f); }

void drawLifeIcons(int count) { drawIconRow(Ship::images().ship, count, 5.0f, 50.0f); }

} // namespace hud
