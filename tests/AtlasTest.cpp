// Atlas tables as the art generator writes them and the resource manager
// reads them: a broken table names its file and line, and a picture found in
// an atlas comes out as the pieces the table lists, at the right places of
// the sheet, while one that no atlas lists still loads from its own file.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/AtlasTable.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/ResourceManager.h"
#include "support/GlTestEnvironment.h"

using platform::Error;

namespace {

std::string errorOf(const std::string& text)
{
    try {
        platform::parseAtlasTable(text, "sprites.atlas");
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

class ScratchFolder {
public:
    ScratchFolder() : path_(std::filesystem::temp_directory_path() / ("korvane-atlas-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

platform::Image blank(int width, int height)
{
    platform::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(size_t(width) * height * 4, 0);
    return image;
}

} // namespace

TEST(AtlasTable, ReadsTheSheetAndEachSpritesPieces)
{
    const platform::AtlasTable table = platform::parseAtlasTable("# made by hand\n"
                                                                 "sheet sprites.png 256 128\n"
                                                                 "sprite ship.png 128 128\n"
                                                                 "piece 4 5 120 107 1 1   # the hull\n"
                                                                 "sprite ring.png 64 64\n"
                                                                 "piece 0 0 32 8 123 1\n"
                                                                 "piece 0 56 32 8 123 11\n",
                                                                 "sprites.atlas");
    EXPECT_EQ(table.sheet, "sprites.png");
    EXPECT_EQ(table.width, 256);
    EXPECT_EQ(table.height, 128);
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0].source, "ship.png");
    ASSERT_EQ(table.entries[0].pieces.size(), 1u);
    const platform::AtlasPiece& hull = table.entries[0].pieces[0];
    EXPECT_EQ(hull.left, 4);
    EXPECT_EQ(hull.top, 5);
    EXPECT_EQ(hull.width, 120);
    EXPECT_EQ(hull.height, 107);
    EXPECT_EQ(hull.sheetX, 1);
    EXPECT_EQ(hull.sheetY, 1);
    ASSERT_EQ(table.entries[1].pieces.size(), 2u);
    EXPECT_EQ(table.entries[1].pieces[1].top, 56);
    EXPECT_EQ(table.entries[1].pieces[1].sheetY, 11);
}

TEST(AtlasTable, ABrokenLineNamesTheFileAndTheLine)
{
    const std::string head = "sheet s.png 64 64\nsprite a.png 32 32\n";
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {"sprite a.png 32 32\n", "sprites.atlas:1: expected the sheet line first"},
        {"# nothing\n", "sprites.atlas: no sheet line"},
        {"sheet s.png 64\n", "sprites.atlas:1: expected the sheet's height"},
        {"sheet s.png 64 64\nsheet t.png 64 64\n", "sprites.atlas:2: a second sheet line"},
        {"sheet s.png 64 64\npiece 0 0 1 1 0 0\n", "sprites.atlas:2: a piece before any sprite line"},
        {head + "piece 0 0 33 1 0 0\n", "sprites.atlas:3: the piece reaches outside its 32x32 picture"},
        {head + "piece 0 0 32 32 40 0\n", "sprites.atlas:3: the piece reaches outside the 64x64 sheet"},
        {head + "piece 0 0 0 4 0 0\n", "sprites.atlas:3: a piece must not be empty"},
        {head + "piece 0 -1 4 4 0 0\n", "sprites.atlas:3: the piece's top edge must be a whole number"},
        {head + "piece 0 0 4 4 0 99999999999\n", "sprites.atlas:3: the piece's sheet y must be a whole number"},
        {"sheet s.png 99999 64\n", "sprites.atlas:1: the sheet's width 99999 is larger than 16384"},
        {head + "piece 0 0 4 4 0 0 extra\n", "sprites.atlas:3: unexpected 'extra'"},
        {head + "region 0 0 4 4\n", "sprites.atlas:3: unknown line 'region'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text).rfind(c.expected, 0), 0u) << c.text << " gave: " << errorOf(c.text);
}

// A 64 x 32 sheet holding one 16 x 16 picture as two pieces, and a picture
// that no atlas lists, in a file of its own.
TEST(AtlasSprites, APictureInAnAtlasIsItsPiecesAndOneOutsideIsItsWholeFile)
{
    ScratchFolder folder;
    platform::savePng(folder.file("sheet.png"), blank(64, 32));
    platform::savePng(folder.file("loose.png"), blank(8, 4));
    std::ofstream(folder.file("art.atlas")) << "sheet sheet.png 64 32\n"
                                               "sprite ring.png 16 16\n"
                                               "piece 2 0 12 4 1 1\n"
                                               "piece 0 12 16 4 32 16\n";
    std::ofstream(folder.file("resource.dat")) << "atlas Atlas/art = art.atlas\n"
                                                  "texture Graphics/ring = ring.png\n"
                                                  "texture Graphics/loose = loose.png\n";
    platform::ResourceManager manager(folder.file("resource.dat"));

    const platform::Sprite& ring = manager.sprite("Graphics/ring");
    EXPECT_EQ(ring.width, 16);
    EXPECT_EQ(ring.height, 16);
    EXPECT_EQ(ring.texture.width(), 64);
    ASSERT_EQ(ring.pieces.size(), 2u);
    const platform::SpritePiece& lower = ring.pieces[1];
    EXPECT_FLOAT_EQ(lower.left, 0.0f);
    EXPECT_FLOAT_EQ(lower.top, 12.0f);
    EXPECT_FLOAT_EQ(lower.right, 16.0f);
    EXPECT_FLOAT_EQ(lower.bottom, 16.0f);
    EXPECT_FLOAT_EQ(lower.u0, 32.0f / 64.0f);
    EXPECT_FLOAT_EQ(lower.v0, 16.0f / 32.0f);
    EXPECT_FLOAT_EQ(lower.u1, 48.0f / 64.0f);
    EXPECT_FLOAT_EQ(lower.v1, 20.0f / 32.0f);
    EXPECT_EQ(&manager.sprite("Graphics/ring"), &ring);

    const platform::Sprite& loose = manager.sprite("Graphics/loose");
    EXPECT_EQ(loose.width, 8);
    EXPECT_EQ(loose.height, 4);
    ASSERT_EQ(loose.pieces.size(), 1u);
    EXPECT_FLOAT_EQ(loose.pieces[0].right, 8.0f);
    EXPECT_FLOAT_EQ(loose.pieces[0].u1, 1.0f);
    EXPECT_NE(loose.texture, ring.texture);
}

TEST(AtlasSprites, ASheetOfAnotherSizeThanItsTableSaysIsAnErrorNamingIt)
{
    ScratchFolder folder;
    platform::savePng(folder.file("sheet.png"), blank(32, 32));
    std::ofstream(folder.file("art.atlas")) << "sheet sheet.png 64 32\nsprite ring.png 16 16\npiece 0 0 4 4 0 0\n";
    std::ofstream(folder.file("resource.dat")) << "atlas Atlas/art = art.atlas\ntexture Graphics/ring = ring.png\n";
    platform::ResourceManager manager(folder.file("resource.dat"));
    try {
        manager.sprite("Graphics/ring");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("sheet.png' is 32x32, but its table says 64x32"), std::string::npos)
            << error.what();
    }
}
