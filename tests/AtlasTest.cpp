// Atlas tables as the art generator writes them and the resource manager
// reads them: a broken table names its file and line, and a picture found in
// an atlas comes out as the pieces the table lists, at the right places of
// the sheet, while one that no atlas lists still loads from its own file.
// A sheet decoded ahead, on the start-up's loading thread, draws what one
// decoded when its first picture is asked for draws, and its failures come
// back to the thread that waits for it with the same words.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

#include "platform/AtlasTable.h"
#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/ResourceManager.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using platform::Error;

namespace {

// Turns the outcome of a parse into a string to compare: the Error's words, or an empty string
// when the text was accepted. The expected texts are not empty, so a table wrongly accepted fails
// its case too. Exceptions of other types pass through to the test.
std::string errorOf(const std::string& text)
{
    try {
        platform::parseAtlasTable(text, "sprites.atlas");
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// Lives as long as the test that declares it and takes its files with it. The name holds the
// process id, so test processes running side by side keep apart, but two of these alive in one
// process would share a folder and the first to go would empty it for both.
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
    // Four zero bytes a pixel, so the picture is fully transparent; 64 x 32 gives 8192 bytes. The
    // cast comes first so that the whole product is computed in size_t.
    image.rgba.assign(size_t(width) * height * 4, 0);
    return image;
}

} // namespace

TEST(AtlasTable, ReadsTheSheetAndEachSpritesPieces)
{
    // A piece line gives left, top, width and height in the picture, then x and y in the sheet.
    // The second ring piece, 0 56 32 8 123 11, thus has its top at 56 and its sheetY at 11.
    // Comments are tried both on a line of their own and behind a piece.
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
    // Asserted rather than expected, because the lines below index into the entries.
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
    // Each case breaks one rule. For example, 32 wide at sheet x 40 ends at 72, past the sheet's
    // 64. A number too long for a 32-bit int, 99999999999, is refused as no whole number, while
    // 99999 is read and then held against the limit of 16384.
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
    // Searching backwards from position 0 can match only at the very start, so expected has to be
    // a prefix of the message and the rest of the wording stays free.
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
    // The unnamed stream closes at the end of the statement, so the table is complete on disk
    // before the manager looks for it.
    std::ofstream(folder.file("art.atlas")) << "sheet sheet.png 64 32\n"
                                               "sprite ring.png 16 16\n"
                                               "piece 2 0 12 4 1 1\n"
                                               "piece 0 12 16 4 32 16\n";
    // No ring.png is ever written to the folder, so Graphics/ring can come only from the atlas.
    std::ofstream(folder.file("resource.dat")) << "atlas Atlas/art = art.atlas\n"
                                                  "texture Graphics/ring = ring.png\n"
                                                  "texture Graphics/loose = loose.png\n";
    platform::ResourceManager manager(folder.file("resource.dat"));

    const platform::Sprite& ring = manager.sprite("Graphics/ring");
    EXPECT_EQ(ring.width, 16);
    EXPECT_EQ(ring.height, 16);
    // The texture is the whole sheet, 64 wide, although the sprite itself reports the picture's
    // 16.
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
    // Asking again gives the same object, not an equal one, so a reference once taken still holds
    // after a second request.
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
    // The piece fits a 32 x 32 sheet as well as a 64 x 32 one, so only the comparison of the two
    // sizes can raise the error.
    std::ofstream(folder.file("art.atlas")) << "sheet sheet.png 64 32\nsprite ring.png 16 16\npiece 0 0 4 4 0 0\n";
    std::ofstream(folder.file("resource.dat")) << "atlas Atlas/art = art.atlas\ntexture Graphics/ring = ring.png\n";
    // Built outside the try block: the mismatch has to surface when the sprite is asked for, not
    // while the descriptions are read.
    platform::ResourceManager manager(folder.file("resource.dat"));
    try {
        manager.sprite("Graphics/ring");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("sheet.png' is 32x32, but its table says 64x32"), std::string::npos)
            << error.what();
    }
}

namespace {

// A 64 x 32 sheet of four 16 x 32 bands, each one opaque colour; the table
// lists one picture per band, drawn as its whole band.
struct Band {
    const char* name;
    uint8_t r, g, b;
};
// The index is the band's place in the sheet, counted from the left, and also its place on the
// screen in drawnBands.
constexpr Band bands[] = {{"red", 200, 30, 10}, {"green", 20, 180, 40}, {"blue", 10, 60, 220}, {"grey", 90, 90, 90}};

void writeBandedAtlas(const ScratchFolder& folder)
{
    platform::Image sheet = blank(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Columns 0 to 15 give band 0, and 48 to 63 give band 3.
            const Band& band = bands[x / 16];
            // Rows follow one another without padding, so the texel at x 2, y 1 starts at byte (64
            // + 2) * 4 = 264.
            uint8_t* texel = &sheet.rgba[(size_t(y) * 64 + size_t(x)) * 4];
            texel[0] = band.r;
            texel[1] = band.g;
            texel[2] = band.b;
            texel[3] = 255;
        }
    platform::savePng(folder.file("sheet.png"), sheet);
    // Both streams are flushed and closed when the function returns, so callers may read the files
    // only after that. Opening them again replaces the old contents, which lets a test call this
    // twice on one folder.
    std::ofstream table(folder.file("art.atlas"));
    std::ofstream description(folder.file("resource.dat"));
    table << "sheet sheet.png 64 32\n";
    description << "atlas Atlas/art = art.atlas\n";
    for (int i = 0; i < 4; ++i) {
        // The pieces start at sheet x 0, 16, 32 and 48, each covering its picture entirely.
        table << "sprite " << bands[i].name << ".png 16 32\npiece 0 0 16 32 " << i * 16 << " 0\n";
        description << "texture Graphics/" << bands[i].name << " = " << bands[i].name << ".png\n";
    }
}

// Each band's picture drawn at its own size side by side from (100, 100),
// and the colour in the middle of each.
std::vector<testing_support::Pixel> drawnBands(platform::ResourceManager& manager)
{
    testing_support::clearScreen();
    for (int i = 0; i < 4; ++i) {
        // Left edges at 100, 140, 180 and 220: 16 pixels of picture, then 24 of empty screen, so
        // neighbours cannot touch.
        const float left = 100.0f + 40.0f * float(i);
        render::sprite(manager.sprite(std::string("Graphics/") + bands[i].name), {left, 100.0f, left + 16.0f, 132.0f},
                       render::screenFrame());
    }
    // Read only after all four are drawn, each at 8 right of and 16 below its corner, so a picture
    // painted over an earlier one would show up.
    std::vector<testing_support::Pixel> centres;
    for (int i = 0; i < 4; ++i)
        centres.push_back(testing_support::readPixel(108 + 40 * i, 116));
    testing_support::clearScreen();
    return centres;
}

// The counterpart of errorOf for a job: the words of the Error that wait() throws on this thread,
// or an empty string if the work went through.
std::string waitedError(platform::BackgroundJob& job)
{
    try {
        job.wait();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(DecodedAhead, TheWorkRunsBesideTheCallerAndWhatItThrowsComesBackFromWait)
{
    const std::thread::id caller = std::this_thread::get_id();
    // Starts out as the caller's id, so the test fails both when the work runs on this thread and
    // when it never runs.
    std::thread::id worker = caller;
    platform::BackgroundJob job([&worker] { worker = std::this_thread::get_id(); });
    // The worker writes the captured variable by reference; it may be read only once the wait is
    // over.
    job.wait();
    EXPECT_NE(worker, caller) << "the work was done on the waiting thread";

    platform::BackgroundJob failing([] { throw Error("Could not read image 'x.png': broken"); });
    EXPECT_EQ(waitedError(failing), "Could not read image 'x.png': broken");

    // Never waited for: the job still ends its work before it is gone.
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
        // The lambda holds its own share of the flag. The job is destroyed at the closing brace,
        // and the flag being set right after it shows that the destructor waited for the work.
        platform::BackgroundJob forgotten([done] { *done = true; });
    }
    EXPECT_TRUE(*done);
}

TEST(DecodedAhead, ASheetDecodedOnTheLoadingThreadDrawsWhatOneDecodedOnFirstUseDraws)
{
    ScratchFolder folder;
    writeBandedAtlas(folder);
    platform::ResourceManager onFirstUse(folder.file("resource.dat"));
    // Declared before the job that fills it by reference, so it is still there if the job has to
    // be finished by its destructor.
    std::unique_ptr<platform::ResourceManager> ahead;
    platform::BackgroundJob loading([&ahead, &folder] {
        ahead = std::make_unique<platform::ResourceManager>(folder.file("resource.dat"));
        ahead->decodeAtlas("Atlas/art");
    });
    // From here on the manager built by the worker belongs to this thread alone, which does the
    // drawing.
    loading.wait();
    // Decoded ahead, the sheet is held: its file is no longer read.
    std::filesystem::remove(folder.file("sheet.png"));
    // Has to come before the sheet is written back, or a manager that read the file again would
    // pass unnoticed.
    const std::vector<testing_support::Pixel> drawn = drawnBands(*ahead);
    // Puts the removed sheet back for the other manager, which is asked for its first picture only
    // in the next line.
    writeBandedAtlas(folder);
    const std::vector<testing_support::Pixel> expected = drawnBands(onFirstUse);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(bands[i].name);
        // Compared with the written colours as well as with the other manager's, since two equally
        // wrong drawings would agree with each other.
        EXPECT_EQ(drawn[i].r, bands[i].r);
        EXPECT_EQ(drawn[i].g, bands[i].g);
        EXPECT_EQ(drawn[i].b, bands[i].b);
        EXPECT_EQ(drawn[i].r, expected[i].r);
        EXPECT_EQ(drawn[i].g, expected[i].g);
        EXPECT_EQ(drawn[i].b, expected[i].b);
    }
    // One sheet, decoded once, for every picture in it.
    EXPECT_EQ(ahead->sprite("Graphics/red").texture, ahead->sprite("Graphics/grey").texture);
}

TEST(DecodedAhead, ASheetThatCannotBeDecodedOnTheLoadingThreadIsNamedWhenWaitedFor)
{
    struct Case {
        const char* label;
        // Damages the good atlas that is already in the folder; the last case leaves it whole and
        // asks for a name the description does not have.
        std::function<void(const ScratchFolder&)> spoil;
        const char* atlas;
        std::string expected; // the start of the error, after the folder's path where it names a file
    };
    const Case cases[] = {
        {"not a picture", [](const ScratchFolder& f) { std::ofstream(f.file("sheet.png")) << "not a picture"; },
         "Atlas/art", "Could not read image '"},
        {"missing", [](const ScratchFolder& f) { std::filesystem::remove(f.file("sheet.png")); }, "Atlas/art",
         "Could not open '"},
        {"another size", [](const ScratchFolder& f) { platform::savePng(f.file("sheet.png"), blank(32, 32)); },
         "Atlas/art", "Atlas sheet '"},
        {"unknown name", [](const ScratchFolder&) {}, "Atlas/none", "Resource 'Atlas/none' not found in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder folder;
        writeBandedAtlas(folder);
        // After the atlas is written, since writing it later would repair the damage.
        c.spoil(folder);
        // Captures by reference are enough here: the folder and the case both outlive the job,
        // which is waited for within the same round of the loop.
        platform::BackgroundJob loading([&folder, &c] {
            platform::ResourceManager manager(folder.file("resource.dat"));
            manager.decodeAtlas(c.atlas);
        });
        const std::string error = waitedError(loading);
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        // An expected text ending in a quote stops just where the path begins, as in "Could not
        // open '", and the sheet's path must then appear. The unknown name has no sheet to blame,
        // so its message must give the path of resource.dat instead.
        const bool namesFile = c.expected.back() == '\'';
        if (namesFile)
            EXPECT_NE(error.find(folder.file("sheet.png")), std::string::npos) << error;
        else
            EXPECT_NE(error.find(folder.file("resource.dat")), std::string::npos) << error;
    }
}
