// The drawing layer on a real OpenGL context: pictures laid over and pictures
// added keep their own look while sharing one draw call, a change of texture
// starts a new one, parts, mirroring and turns land where they should, and a
// line is as wide as asked.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Globals.h"
#include "platform/Image.h"
#include "platform/Texture.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using testing_support::readPixel;

namespace {

// One picture of a single colour, as the resource manager hands pictures out.
struct Swatch {
    Swatch(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int width = 1, int height = 1)
    {
        std::vector<uint8_t> texels(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = r;
            texels[i + 1] = g;
            texels[i + 2] = b;
            texels[i + 3] = a;
        }
        sprite = testing_support::makeSprite(width, height, texels);
    }

    platform::Sprite sprite;
};

// A 2 x 2 picture: red, green on top; blue, white below.
platform::Sprite quarters()
{
    return testing_support::makeSprite(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

void expectColour(int x, int y, int r, int g, int b)
{
    const testing_support::Pixel p = readPixel(x, y);
    EXPECT_NEAR(p.r, r, 2) << x << "," << y;
    EXPECT_NEAR(p.g, g, 2) << x << "," << y;
    EXPECT_NEAR(p.b, b, 2) << x << "," << y;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::clearScreen(); }
    void TearDown() override { testing_support::clearScreen(); }
};

} // namespace

TEST_F(CanvasTest, PicturesLaidOverAndAddedShareOneDrawCallAndBlendAsEachShould)
{
    Swatch half(200, 100, 40, 128); // half covered
    Swatch blue(0, 0, 255, 255);
    const render::Transform screen = render::screenFrame();
    render::sprite(blue.sprite, {100, 100, 120, 120}, screen);
    render::flush();
    render::resetStats();

    // Laid over blue: half the swatch, half the blue.
    render::sprite(half.sprite, {100, 100, 120, 120}, screen, {1, 1, 1, 1}, render::Blend::Over);
    // Added onto black, at half strength: a quarter of the swatch's colour.
    render::sprite(half.sprite, {200, 100, 220, 120}, screen, {1, 1, 1, 0.5f}, render::Blend::Add);
    // Added onto blue: the blue stays whole.
    render::sprite(half.sprite, {300, 100, 320, 120}, screen, {1, 1, 1, 1}, render::Blend::Add);
    render::sprite(blue.sprite, {300, 100, 320, 120}, screen, {1, 1, 1, 1}, render::Blend::Add);
    render::flush();
    EXPECT_EQ(render::stats().drawCalls, 2); // the half swatch's run, then the blue's
    EXPECT_EQ(render::stats().quads, 4);
    EXPECT_DOUBLE_EQ(render::stats().coveredPixels, 4 * 400.0);

    expectColour(110, 110, 100, 50, 20 + 127);
    expectColour(210, 110, 50, 25, 10);
    expectColour(310, 110, 100, 50, 255);
}

TEST_F(CanvasTest, TheVertexColourTintsAndItsPartsAreClampedBeforeBlending)
{
    Swatch white(255, 255, 255, 255);
    render::sprite(white.sprite, {0, 0, 10, 10}, render::screenFrame(), {2.0f, 0.5f, -1.0f, 1.0f});
    render::sprite(white.sprite, {20, 0, 30, 10}, render::screenFrame(), {1.0f, 1.0f, 1.0f, 3.0f}, render::Blend::Add);
    expectColour(5, 5, 255, 128, 0);
    expectColour(25, 5, 255, 255, 255);

    // A colour that rounds to nothing changes no pixel, and costs no quad.
    render::resetStats();
    render::sprite(white.sprite, {0, 0, 10, 10}, render::screenFrame(), {1.0f, 1.0f, 1.0f, 0.001f}, render::Blend::Add);
    render::sprite(white.sprite, {40, 0, 50, 10}, render::screenFrame(), {0.0f, 0.0f, 0.0f, 0.001f});
    render::flush();
    EXPECT_EQ(render::stats().quads, 0);
    expectColour(5, 5, 255, 128, 0);
    expectColour(45, 5, 0, 0, 0);
}

TEST_F(CanvasTest, PartsMirrorsAndTurnsLandWhereTheyShould)
{
    const platform::Sprite picture = quarters();
    const render::Transform screen = render::screenFrame();
    // The right half only, stretched over 20 x 20: green above, white below.
    render::sprite(picture, {100, 100, 120, 120}, screen, render::white, render::Blend::Over, {0.5f, 0, 1, 1});
    expectColour(105, 105, 0, 255, 0);
    expectColour(115, 115, 255, 255, 255);
    // Mirrored left to right: green on the left.
    testing_support::clearScreen();
    render::sprite(picture, {220, 100, 200, 120}, screen);
    expectColour(205, 105, 0, 255, 0);
    expectColour(215, 105, 255, 0, 0);
    // Turned a quarter clockwise about its centre: red comes to the top right.
    testing_support::clearScreen();
    render::centredSprite(picture, 10, render::Transform::at(310, 110).rotated(90.0f));
    expectColour(315, 105, 255, 0, 0);
    expectColour(305, 105, 0, 0, 255);
    // Moved along its turned frame: 20 px right in a frame turned to face down.
    testing_support::clearScreen();
    render::centredSprite(picture, 10, render::Transform::at(410, 110).rotated(90.0f).translated(20, 0));
    expectColour(415, 125, 255, 0, 0);
}

TEST_F(CanvasTest, TextAndLinesAreRunsOfTheirOwnAndEveryRunKeepsTheOrderDrawn)
{
    Swatch white(255, 255, 255, 255);
    render::flush();
    render::resetStats();
    render::sprite(white.sprite, {0, 0, 50, 50}, render::screenFrame());
    render::text(*gameFont, platform::Align::Left, 0, 0, "Ammo");
    render::lineLoop({{10, 60}, {40, 60}}, render::screenFrame(), {1, 0, 0, 1}, 1.0f);
    // Black over the white square and the text: drawn last, it must end on top.
    render::sprite(white.sprite, {0, 0, 50, 50}, render::screenFrame(), {0, 0, 0, 1});
    render::flush();
    EXPECT_EQ(render::stats().drawCalls, 4);
    EXPECT_EQ(render::stats().textureBinds, 4);
    expectColour(25, 25, 0, 0, 0);
    expectColour(3, 10, 0, 0, 0);
    expectColour(25, 60, 255, 0, 0);
}

// A line is a quad as wide as the line across it, whichever way it runs: so
// many rows (or columns) of its colour, and none beyond its ends.
TEST_F(CanvasTest, LinesCoverAsManyPixelsAcrossAsTheyAreWide)
{
    struct Case {
        render::Point from, to;
        float width;
    } cases[] = {{{400, 100}, {440, 100}, 1},
                 {{400, 200}, {440, 200}, 2},
                 {{500, 300}, {500, 340}, 2},
                 {{600, 300}, {600, 340}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " from " << c.from.x << "," << c.from.y);
        testing_support::clearScreen();
        render::lineLoop({c.from, c.to}, render::screenFrame(), {0, 1, 0, 1}, c.width);
        const bool across = c.from.y == c.to.y;
        const int midX = int(c.from.x + c.to.x) / 2, midY = int(c.from.y + c.to.y) / 2;
        int covered = 0;
        for (int d = -5; d <= 5; ++d)
            covered += readPixel(across ? midX : midX + d, across ? midY + d : midY).g > 128;
        EXPECT_EQ(covered, int(c.width));
        // Nothing past the ends.
        const int beyondX = across ? int(c.to.x) + 2 : midX, beyondY = across ? midY : int(c.to.y) + 2;
        EXPECT_EQ(readPixel(beyondX, beyondY).g, 0);
    }
}

// A picture loaded when first wanted, between two draws of another, binds its
// own texture to fill it: the second draw must still show the other picture,
// not the new one.
TEST_F(CanvasTest, APictureLoadedBetweenDrawsLeavesTheNextDrawItsOwnPicture)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("korvane-canvas-" + std::to_string(getpid()) + ".png");
    platform::Image blue;
    blue.width = blue.height = 2;
    for (int i = 0; i < 4; ++i)
        blue.rgba.insert(blue.rgba.end(), {0, 0, 255, 255});
    platform::savePng(file.string(), blue);

    Swatch red(255, 0, 0, 255);
    render::sprite(red.sprite, {100, 100, 120, 120}, render::screenFrame());
    render::flush();
    const platform::Texture loaded = platform::Texture::loadPng(file.string());
    std::filesystem::remove(file);
    EXPECT_TRUE(loaded.isLoaded());
    render::sprite(red.sprite, {200, 100, 220, 120}, render::screenFrame());
    expectColour(110, 110, 255, 0, 0);
    expectColour(210, 110, 255, 0, 0);
}
