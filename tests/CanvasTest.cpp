// The drawing layer on a real OpenGL context: pictures laid over and pictures
// added keep their own look while sharing one draw call, a change of texture
// starts a new one, parts, mirroring and turns land where they should, a
// line is as wide as asked, and what is left out of a faint quad could not be
// seen.
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Arena.h"
#include "platform/Image.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using testing_support::readPixel;
using testing_support::testFont;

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
    render::text(testFont(), platform::Align::Left, 0, 0, "Ammo");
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

namespace {

// The most, of 255, that the drawing layer may leave out of one quad.
constexpr int unseenChange = 3;

std::vector<uint8_t> readScreen()
{
    std::vector<uint8_t> pixels(size_t(screenWidth) * screenHeight * 4);
    render::finish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, screenWidth, screenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The most any colour channel of any pixel differs between the two.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3)
            largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

uint8_t byteOf(float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

// Every piece of the picture drawn whole over its share of `place`, straight
// through the drawing layer's one program: what the quad would be if nothing
// were left out of it.
render::Run wholeQuads(const platform::Sprite& sprite, const render::Rect& place, render::Colour colour,
                       render::Blend blend)
{
    const float a = std::clamp(colour.a, 0.0f, 1.0f);
    const uint8_t r = byteOf(colour.r * a), g = byteOf(colour.g * a), b = byteOf(colour.b * a);
    const uint8_t alpha = blend == render::Blend::Over ? byteOf(a) : uint8_t(0);
    render::Run run;
    run.picture = sprite.texture.picture();
    const float across = (place.right - place.left) / float(sprite.width);
    const float down = (place.bottom - place.top) / float(sprite.height);
    for (const platform::SpritePiece& piece : sprite.pieces) {
        const float x0 = place.left + piece.left * across, x1 = place.left + piece.right * across;
        const float y0 = place.top + piece.top * down, y1 = place.top + piece.bottom * down;
        run.vertices.push_back({x0, y0, piece.u0, piece.v0, r, g, b, alpha});
        run.vertices.push_back({x1, y0, piece.u1, piece.v0, r, g, b, alpha});
        run.vertices.push_back({x1, y1, piece.u1, piece.v1, r, g, b, alpha});
        run.vertices.push_back({x0, y1, piece.u0, piece.v1, r, g, b, alpha});
    }
    return run;
}

// A picture filtered and clamped as the game's are: an opaque white square of
// 4 x 4 texels in the middle of 16 x 16 clear ones, so that the soft edge
// filtering gives it reaches half a texel into the clear margin, there to be
// cut off by a trim that forgot it.
platform::Sprite makeSquareInMargin()
{
    platform::Image image{16, 16, std::vector<uint8_t>(16 * 16 * 4, 0)};
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            for (int channel = 0; channel < 4; ++channel)
                image.rgba[size_t((y * 16 + x) * 4 + channel)] = 255;
    using platform::Texture;
    const Texture texture = Texture::fromImage(image, Texture::Filter::Linear, Texture::Edges::Clamp);
    return platform::Sprite{texture, 16, 16, {{0, 0, 16, 16, 0, 0, 1, 1}}};
}

const platform::Sprite& squareInMargin()
{
    static const platform::Sprite sprite = makeSquareInMargin();
    return sprite;
}

// A picture opaque to its edges, of which nothing can go.
const platform::Sprite& opaqueSquare()
{
    static const platform::Sprite sprite = [] {
        using platform::Texture;
        const Texture texture = Texture::fromImage({4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)},
                                                   Texture::Filter::Linear, Texture::Edges::Clamp);
        return platform::Sprite{texture, 4, 4, {{0, 0, 4, 4, 0, 0, 1, 1}}};
    }();
    return sprite;
}

} // namespace

// Each quad drawn as the game draws it and drawn whole: the pixels may differ
// by no more than unseenChange, and the quad is cut down (or left out) as far
// as its picture and colour allow: the game's own smoke, sparks and fragments,
// and a hard-edged square magnified 16 times, whose filtered edge must stay.
TEST_F(CanvasTest, WhatIsLeftOutOfAFaintQuadChangesNoPixelByMoreThanThreeOf255)
{
    const platform::Sprite& smoke = testing_support::testResources().sprite("Graphics/exhaust_particle");
    const platform::Sprite& spark = testing_support::testResources().sprite("Graphics/bullet_particle");
    const platform::Sprite& rays = testing_support::testResources().sprite("Graphics/fragment_3");
    using render::Blend;
    struct Case {
        const char* name;
        const platform::Sprite& sprite;
        float size;
        render::Colour colour;
        Blend blend;
        double mostShare; // of the whole quad's pixels still drawn: 1 all of them, 0 none
    } cases[] = {
        {"late smoke", smoke, 240, {0.225f, 0.225f, 0.225f, 1}, Blend::Add, 0.85},
        {"smoke fading out", smoke, 240, {0.02f, 0.02f, 0.02f, 1}, Blend::Add, 0.2},
        {"white-hot flame", smoke, 36, {1, 1, 1, 1}, Blend::Add, 0.97},
        {"bullet spark", spark, 36, {0.5f, 0.15f, 0.15f, 1}, Blend::Add, 0.9},
        {"hot fragment", rays, 64, {0.4f, 0.4f, 0.4f, 1}, Blend::Add, 0.6},
        {"square at full brightness", squareInMargin(), 256, {1, 1, 1, 1}, Blend::Add, 0.3},
        {"square at 1 of 255", squareInMargin(), 256, {1 / 255.0f, 1 / 255.0f, 1 / 255.0f, 1}, Blend::Add, 0},
        {"smoke at 1% brightness", smoke, 240, {0.01f, 0.01f, 0.01f, 1}, Blend::Add, 0},
        {"square laid over, dimming by half", squareInMargin(), 256, {0, 0, 0, 0.5f}, Blend::Over, 0.3},
        {"smoke laid over at 1% opacity", smoke, 240, {1, 1, 1, 0.01f}, Blend::Over, 0},
        {"opaque square, dim", opaqueSquare(), 200, {0.05f, 0.05f, 0.05f, 1}, Blend::Add, 1},
    };
    const render::Rect screen{0, 0, float(screenWidth), float(screenHeight)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float left = 400 - c.size / 2, top = 300 - c.size / 2;
        const render::Rect place{left, top, left + c.size, top + c.size};
        // Laid over, a picture dims what is beneath, so there is something to dim.
        const render::Colour beneath = c.blend == Blend::Over ? render::Colour{0.5f, 0.5f, 0.5f, 1}
                                                              : render::Colour{0, 0, 0, 1};

        testing_support::clearScreen();
        render::fill(screen, render::screenFrame(), beneath);
        const std::vector<uint8_t> background = readScreen();
        render::resetStats();
        render::sprite(c.sprite, place, render::screenFrame(), c.colour, c.blend);
        const render::Stats drawn = render::stats();
        const std::vector<uint8_t> asDrawn = readScreen();

        testing_support::clearScreen();
        render::fill(screen, render::screenFrame(), beneath);
        render::drawRun(wholeQuads(c.sprite, place, c.colour, c.blend));
        const std::vector<uint8_t> whole = readScreen();

        EXPECT_GE(largestDifference(whole, background), 1) << "the whole quad should change some pixel";
        EXPECT_LE(largestDifference(asDrawn, whole), unseenChange);
        const double wholePixels = c.size * c.size;
        const double share = drawn.coveredPixels / wholePixels;
        if (c.mostShare == 0)
            EXPECT_EQ(drawn.quads, 0);
        else if (c.mostShare == 1)
            EXPECT_DOUBLE_EQ(share, 1.0);
        else
            EXPECT_TRUE(share > 0 && share <= c.mostShare) << share << " of the quad drawn";
    }
}

// A picture whose pixels went to the GPU in a draw that left nothing out (the
// benchmarks' floor draws so) is trimmed as well when it is drawn faintly
// later: what it shows is kept when its pixels go.
TEST_F(CanvasTest, APictureFirstDrawnWholeIsTrimmedWhenDrawnLater)
{
    static const platform::Sprite square = makeSquareInMargin();
    const render::Rect place{100, 100, 356, 356};
    render::drawRun(wholeQuads(square, place, render::white, render::Blend::Add));
    render::flush();
    testing_support::clearScreen();
    render::resetStats();
    render::sprite(square, place, render::screenFrame(), render::white, render::Blend::Add);
    EXPECT_DOUBLE_EQ(render::stats().coveredPixels, 128.0 * 128.0) << "the square's 8 x 8 texels with its edge";
}
