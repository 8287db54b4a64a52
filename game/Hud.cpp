#include "game/Hud.h"

#include "core/Arena.h"
#include "core/Text.h"
#include "render/Canvas.h"
#include "render/Text.h"

namespace hud {

namespace {
constexpr int gaugeLabelMargin = 3; // pixels between the gauge labels' line and the bottom edge
} // namespace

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

void drawAccuracyIcons(int count, const view::WorldPictures& pictures)
{
    drawIconRow(*pictures.accuracy, count, 50.0f, 95.0f);
}

void drawLifeIcons(int count, const view::WorldPictures& pictures) { drawIconRow(*pictures.ship, count, 5.0f, 50.0f); }

// Both gauges fill the lower part of the same curved mask from the bottom edge
// of the screen up to 256 px times their level; the ammunition gauge is the
// mirror image on the right.
void drawGauges(float shields, float ammo, const view::WorldPictures& pictures, const platform::Font& font)
{
    const render::Transform screen = render::screenFrame();
    const float s = (1.0f - shields) * 256.0f;
    const float a = (1.0f - ammo) * 256.0f;

    render::sprite(*pictures.gaugeFill, {-64, 512 + s, 192, 768}, screen, {0, 1, 0, 1}, render::Blend::Over,
                   {0, 1 - shields, 1, 1});
    render::sprite(*pictures.gaugeFill, {1088, 512 + a, 832, 768}, screen, {1, 0, 0, 1}, render::Blend::Over,
                   {0, 1 - ammo, 1, 1});
    render::sprite(*pictures.gaugeFrame, {-64, 512, 192, 768}, screen, {0.6f, 1.0f, 0.6f, 1.0f});
    render::sprite(*pictures.gaugeFrame, {1088, 512, 832, 768}, screen);

    // A whole line of the font above the bottom edge, so no glyph is cut off.
    const int labelTop = screenHeight - font.lineHeight() - gaugeLabelMargin;
    render::printLeft(font, 6, labelTop, "Shields");
    render::printRight(font, 1018, labelTop, "Ammo");
}

} // namespace hud
