#include "game/Hud.h"

#include "core/Text.h"
#include "render/Canvas.h"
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

float iconRightEdge(int index, int count) { return iconRowRight - static_cast<float>(index) * iconStep(count); }

// Each picture is mirrored: its left edge lies at the icon's right.
void drawIconRow(const platform::Sprite& picture, int count, float top, float bottom)
{
    for (int i = 0; i < count; ++i) {
        const float right = iconRightEdge(i, count);
        render::sprite(picture, {right, top, right - static_cast<float>(iconSize), bottom}, render::screenFrame());
    }
}

void drawAccuracyIcons(int count) { drawIconRow(*Ship::images().accuracy, count, 50.0f, 95.0f); }

void drawLifeIcons(int count) { drawIconRow(*Ship::images().ship, count, 5.0f, 50.0f); }

} // namespace hud
