#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Pictures.h"
#include "platform/Audio.h"
#include "platform/ResourceDescription.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"
#include "support/GlTestEnvironment.h"

// platform/Manifest.def is the one list of pictures and sounds; these tests
// hold what is made from it to it: the resource.dat the build wrote, the
// files in the data folder, and every picture name the game's code spells out.

namespace fs = std::filesystem;
using platform::ResourceEntry;

namespace {

struct ManifestPicture {
    const char* name;
    const char* file;
    int size;
    const char* sheet;
};

// Each picture by the constant the game asks for it by.
constexpr ManifestPicture manifestPictures[] = {
#define KORVANE_PICTURE(constant, name, file, size, sheet) {pictures::constant, #file, size, #sheet},
#include "platform/Manifest.def"
};

struct ManifestSheet {
    const char* name;
    const char* sheet;
};

constexpr ManifestSheet manifestSheets[] = {
#define KORVANE_SHEET(sheet, width) {atlases::sheet, #sheet},
#include "platform/Manifest.def"
};

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<ResourceEntry> builtDescription()
{
    const std::string path = KORVANE_TEST_DATA_DIR "/resource.dat";
    return platform::parseResourceDescription(readText(path), path);
}

std::vector<std::string> entriesOf(ResourceEntry::Kind kind)
{
    std::vector<std::string> lines;
    for (const ResourceEntry& entry : builtDescription())
        if (entry.kind == kind)
            lines.push_back(entry.name + " = " + entry.path);
    return lines;
}

} // namespace

TEST(ManifestTest, ResourceDatListsEveryPictureAndSheetOfTheManifestInItsOrder)
{
    std::vector<std::string> textures, sheets;
    for (const ManifestPicture& picture : manifestPictures)
        textures.push_back(std::string(picture.name) + " = textures/" + picture.file + ".png");
    for (const ManifestSheet& sheet : manifestSheets)
        sheets.push_back(std::string(sheet.name) + " = textures/" + sheet.sheet + ".atlas");
    EXPECT_EQ(entriesOf(ResourceEntry::Kind::Texture), textures);
    EXPECT_EQ(entriesOf(ResourceEntry::Kind::Atlas), sheets);
    EXPECT_EQ(entriesOf(ResourceEntry::Kind::Font), std::vector<std::string>{"Fonts/font = fonts/B612-Bold.otf"});
}

// The constants are what the game asks for; each must load, from its sheet,
// at the size the manifest paints it.
TEST(ManifestTest, EveryPictureLoadsByItsConstantAtTheManifestsSize)
{
    EXPECT_STREQ(pictures::ufo, "Graphics/ufo") << "the names are those resource.dat has always had";
    std::map<std::string, const platform::Texture::Picture*> sheetTextures;
    for (const ManifestPicture& picture : manifestPictures) {
        SCOPED_TRACE(picture.name);
        const platform::Sprite& sprite = testing_support::testResources().sprite(picture.name);
        EXPECT_EQ(sprite.width, picture.size);
        EXPECT_EQ(sprite.height, picture.size);
        // Pictures of one sheet share its texture.
        const auto first = sheetTextures.emplace(picture.sheet, sprite.texture.picture()).first;
        EXPECT_EQ(sprite.texture.picture(), first->second) << "in sheet " << picture.sheet;
    }
    EXPECT_EQ(sheetTextures.size(), std::size(manifestSheets));
    std::set<const platform::Texture::Picture*> distinct;
    for (const auto& [sheet, texture] : sheetTextures)
        EXPECT_TRUE(distinct.insert(texture).second) << sheet << " has a texture of its own";
}

// A name spelt out in the code (rather than taken from core/Pictures.h) is
// checked here, so a misspelt one fails this test instead of the game's
// start-up. Names look like "Graphics/ufo": a capitalised group, a slash and
// a lower-case name.
TEST(ManifestTest, EveryResourceNameSpeltOutInTheGamesCodeIsInResourceDat)
{
    std::set<std::string> declared;
    for (const ResourceEntry& entry : builtDescription())
        declared.insert(entry.name);

    const std::regex resourceName("\"([A-Z][A-Za-z]+/[a-z][a-z0-9_]*)\"");
    const fs::path top = KORVANE_SOURCE_DIR;
    std::vector<fs::path> files = {top / "main.cpp"};
    for (const char* layer : {"platform", "core", "render", "effects", "world", "view", "game", "duel", "menus", "app"})
        if (fs::is_directory(top / layer))
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top / layer))
                if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
                    files.push_back(entry.path());

    std::set<std::string> spelt;
    for (const fs::path& file : files) {
        const std::string text = readText(file);
        for (auto match = std::sregex_iterator(text.begin(), text.end(), resourceName); match != std::sregex_iterator();
             ++match) {
            spelt.insert((*match)[1]);
            EXPECT_TRUE(declared.count((*match)[1]))
                << file.string() << " asks for " << (*match)[1] << ", which resource.dat does not declare";
        }
    }
    EXPECT_TRUE(spelt.count("Fonts/font")) << "the search found the game's font where it is asked for";
}

// What soundgen wrote is exactly what the game loads.
TEST(ManifestTest, TheSoundFolderHoldsExactlyTheFilesTheGameLoads)
{
    std::set<std::string> loaded = {"soundgen.stamp"}, written;
    for (int i = 0; i < static_cast<int>(platform::Sound::COUNT); ++i)
        loaded.insert(platform::Audio::fileName(static_cast<platform::Sound>(i)));
    for (int i = 1; i < static_cast<int>(platform::Music::COUNT); ++i)
        loaded.insert(platform::Audio::fileName(static_cast<platform::Music>(i)));
    for (const fs::directory_entry& entry : fs::directory_iterator(KORVANE_TEST_DATA_DIR "/sounds"))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, loaded);
}
