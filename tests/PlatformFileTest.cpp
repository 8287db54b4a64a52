#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/AtlasTable.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/ResourceManager.h"
#include "support/HangGuard.h"

using platform::AtlasTable;
using platform::Error;
using platform::InputFile;
using platform::OutputFile;
using platform::ResourceEntry;

namespace {

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        char pattern[] = "/tmp/korvane-test.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TemporaryFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a constructor threw; empty when it threw nothing.
template <typename Make>
std::string thrownBy(Make make)
{
    try {
        make();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

std::string errorOf(const std::string& text)
{
    try {
        platform::parseResourceDescription(text, "resource.dat");
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(ResourceDescription, ReadsTexturesAndFontsAndSkipsComments)
{
    auto entries = platform::parseResourceDescription(
        "# comment\n\n  texture Asteroids/big_1 = textures/a.png   # trailing\r\n"
        "font Fonts/font = fonts/f.otf size=20\n",
        "resource.dat");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, ResourceEntry::Kind::Texture);
    EXPECT_EQ(entries[0].name, "Asteroids/big_1");
    EXPECT_EQ(entries[0].path, "textures/a.png");
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[1].kind, ResourceEntry::Kind::Font);
    EXPECT_EQ(entries[1].size, 20);
}

namespace {

// The game's own resource.dat, and atlas tables, as an editor on another
// system may leave them: CRLF line ends, and the last line without one.
std::string withLineEnds(const std::string& text, const std::string& end, bool lastLineEnded)
{
    std::string changed;
    for (char c : text)
        changed += c == '\n' ? end : std::string(1, c);
    if (!lastLineEnded)
        while (!changed.empty() && (changed.back() == '\n' || changed.back() == '\r'))
            changed.pop_back();
    return changed;
}

const struct LineEnds {
    const char* what;
    const char* end;
    bool lastLineEnded;
} lineEndCases[] = {
    {"LF, last line unended", "\n", false},
    {"CRLF", "\r\n", true},
    {"CRLF, last line unended", "\r\n", false},
};

std::string described(const ResourceEntry& entry)
{
    return std::to_string(static_cast<int>(entry.kind)) + " " + entry.name + " = " + entry.path +
           " size=" + std::to_string(entry.size) + " line " + std::to_string(entry.line);
}

std::vector<std::string> describedAll(const std::vector<ResourceEntry>& entries)
{
    std::vector<std::string> lines;
    for (const ResourceEntry& entry : entries)
        lines.push_back(described(entry));
    return lines;
}

std::string describedTable(const AtlasTable& table)
{
    std::string text = table.sheet + " " + std::to_string(table.width) + "x" + std::to_string(table.height) + "\n";
    for (const platform::AtlasEntry& entry : table.entries) {
        text += entry.source + " " + std::to_string(entry.width) + "x" + std::to_string(entry.height) + ":";
        for (const platform::AtlasPiece& piece : entry.pieces)
            text += " " + std::to_string(piece.left) + "," + std::to_string(piece.top) + "," +
                    std::to_string(piece.width) + "," + std::to_string(piece.height) + "@" +
                    std::to_string(piece.sheetX) + "," + std::to_string(piece.sheetY);
        text += "\n";
    }
    return text;
}

} // namespace

TEST(ResourceDescription, CrlfLineEndsAndAnUnendedLastLineReadAsTheGamesOwnFile)
{
    const std::string original = readText(KORVANE_TEST_DATA_DIR "/resource.dat");
    ASSERT_EQ(original.find('\r'), std::string::npos) << "the game's own file has LF line ends";
    const std::vector<ResourceEntry> expected = platform::parseResourceDescription(original, "resource.dat");
    ASSERT_GE(expected.size(), 10u);
    EXPECT_EQ(described(expected.front()), "1 Fonts/font = fonts/B612-Bold.otf size=20 line 8");
    EXPECT_EQ(expected.back().line, int(std::count(original.begin(), original.end(), '\n')))
        << "the last line names a resource, so an unended one is one to read";
    for (const LineEnds& c : lineEndCases) {
        SCOPED_TRACE(c.what);
        std::vector<ResourceEntry> read;
        ASSERT_NO_THROW(
            read = platform::parseResourceDescription(withLineEnds(original, c.end, c.lastLineEnded), "resource.dat"));
        EXPECT_EQ(describedAll(read), describedAll(expected));
    }
    // Blank and comment lines, blanks before the CR, a tab.
    const std::string made = "# resources\r\n\r\n   \r\nfont Fonts/font = f.otf size=12 \r\n"
                             "\ttexture Ships/ship_1 = t/ship.png\t\r\n# end\r\natlas Atlas/menu = t/menu.atlas";
    EXPECT_EQ(
        describedAll(platform::parseResourceDescription(made, "resource.dat")),
        (std::vector<std::string>{"1 Fonts/font = f.otf size=12 line 4", "0 Ships/ship_1 = t/ship.png size=0 line 5",
                                  "2 Atlas/menu = t/menu.atlas size=0 line 7"}));
}

TEST(AtlasTable, CrlfLineEndsAndAnUnendedLastLineReadAsTheGamesOwnTables)
{
    for (const char* name : {"backdrop", "menu", "sprites"}) {
        SCOPED_TRACE(name);
        const std::string original = readText(std::string(KORVANE_TEST_DATA_DIR "/textures/") + name + ".atlas");
        ASSERT_FALSE(original.empty());
        const std::string expected = describedTable(platform::parseAtlasTable(original, name));
        for (const LineEnds& c : lineEndCases) {
            SCOPED_TRACE(c.what);
            std::string read;
            ASSERT_NO_THROW(
                read = describedTable(platform::parseAtlasTable(withLineEnds(original, c.end, c.lastLineEnded), name)));
            EXPECT_EQ(read, expected);
        }
    }
}

// Through the resource manager, as start-up reads it: every picture and the
// font come out of a CRLF resource.dat just as out of the game's own.
TEST(ResourceManager, ACrlfDescriptionLoadsEveryResourceAsTheGamesOwn)
{
    TemporaryFolder folder;
    const std::string data = KORVANE_TEST_DATA_DIR;
    for (const char* sub : {"fonts", "textures"})
        std::filesystem::create_directory_symlink(data + "/" + sub, folder.file(sub));
    std::ofstream(folder.file("resource.dat"), std::ios::binary)
        << withLineEnds(readText(data + "/resource.dat"), "\r\n", false);
    platform::ResourceManager crlf(folder.file("resource.dat"));
    platform::ResourceManager lf(data + "/resource.dat");
    int textures = 0;
    for (const ResourceEntry& entry : platform::parseResourceDescription(readText(data + "/resource.dat"), "r")) {
        SCOPED_TRACE(entry.name);
        if (entry.kind == ResourceEntry::Kind::Font) {
            EXPECT_NE(crlf.font(entry.name), nullptr);
        } else if (entry.kind == ResourceEntry::Kind::Texture) {
            ++textures;
            const platform::Sprite& read = crlf.sprite(entry.name);
            const platform::Sprite& own = lf.sprite(entry.name);
            EXPECT_EQ(read.width, own.width);
            EXPECT_EQ(read.height, own.height);
            EXPECT_EQ(read.pieces.size(), own.pieces.size());
            EXPECT_GT(read.width, 0);
        }
    }
    EXPECT_GT(textures, 10);
}

TEST(ResourceDescription, ABrokenLineNamesTheFileAndTheLine)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"texture a = x.png\nsound b = y.wav\n", "resource.dat:2: unknown resource kind 'sound'"},
        {"\n\ntexture a x.png\n", "resource.dat:3: expected"},
        {"texture a =\n", "resource.dat:1: expected a file name"},
        {"texture = x.png\n", "resource.dat:1: expected a kind and a name"},
        {"font f = f.otf\n", "resource.dat:1: a font needs"},
        {"font f = f.otf size=abc\n", "resource.dat:1: font size must be"},
        {"font f = f.otf size=99999999999\n", "resource.dat:1: font size must be"},
        {"font f = f.otf size=0\n", "resource.dat:1: font size 0 is outside"},
        {"texture a = x.png extra\n", "resource.dat:1: unexpected text"},
        {"texture a = x.png\ntexture a = y.png\n", "resource.dat:2: resource 'a' was already defined on line 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text).rfind(c.expected, 0), 0u) << c.text << " gave: " << errorOf(c.text);
}

TEST(ResourceManager, UnknownOrMisusedResourcesAreErrorsNamingThem)
{
    TemporaryFolder folder;
    std::ofstream(folder.file("resource.dat")) << "texture Graphics/a = missing.png\nfont Fonts/font = f.otf size=10\n";
    platform::ResourceManager manager(folder.file("resource.dat"));
    EXPECT_THROW(
        {
            try {
                manager.texture("Graphics/none");
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find("Graphics/none"), std::string::npos);
                throw;
            }
        },
        Error);
    EXPECT_THROW(manager.texture("Fonts/font"), Error);
    EXPECT_THROW(
        {
            try {
                manager.texture("Graphics/a");
            } catch (const Error& error) {
                EXPECT_NE(std::string(error.what()).find("missing.png"), std::string::npos);
                throw;
            }
        },
        Error);
}

TEST(ResourceManager, AMissingDescriptionNamesTheFile)
{
    try {
        platform::ResourceManager manager("/nonexistent/resource.dat");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/resource.dat"), std::string::npos);
    }
}

TEST(Files, InputFileReadsWhatIsThereAndFailsOnMissingFiles)
{
    TemporaryFolder folder;
    std::ofstream(folder.file("data")) << "abc";
    InputFile file(folder.file("data"));
    char buffer[8];
    EXPECT_EQ(file.read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
    EXPECT_THROW(InputFile(folder.file("absent")), Error);
}

TEST(Files, OutputFileReplacesTheTargetOnlyWhenClosed)
{
    TemporaryFolder folder;
    const std::string target = folder.file("highscores.dat");
    std::ofstream(target) << "old";
    {
        OutputFile out(target);
        out.write("new contents", 12);
        EXPECT_EQ(readText(target), "old") << "nothing reaches the target before close";
        out.close();
    }
    EXPECT_EQ(readText(target), "new contents");
    {
        OutputFile abandoned(target);
        abandoned.write("half", 4);
    }
    EXPECT_EQ(readText(target), "new contents") << "an unclosed file changes nothing";
    EXPECT_EQ(std::system(("test $(ls -A '" + folder.path() + "' | wc -l) -eq 1").c_str()), 0)
        << "no temporary file is left behind";
}

TEST(Files, OutputFileInAFolderThatCannotBeWrittenFails)
{
    EXPECT_THROW(OutputFile("/nonexistent-folder/highscores.dat"), Error);
}

// A FIFO would block the game in open() and a directory reads as nothing, so
// neither is ever read, and the message says what the name is instead.
TEST(Files, OnlyRegularFilesAreOpenedForReading)
{
    TemporaryFolder folder;
    ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.file("folder"));
    struct Case {
        std::string path;
        const char* why;
    } cases[] = {
        {folder.file("fifo"), "it is not a regular file"},
        {folder.file("folder"), "it is a directory"},
        {"/dev/null", "it is not a regular file"},
        {folder.file("absent"), "No such file or directory"},
    };
    const testing_support::HangGuard guard;
    for (const Case& c : cases)
        EXPECT_EQ(thrownBy([&c] { InputFile file(c.path); }), "Could not open '" + c.path + "' for reading: " + c.why);
}

TEST(Files, OutputFileNeverWritesThroughOrReplacesWhatIsNotARegularFile)
{
    TemporaryFolder folder;
    ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.file("folder"));
    struct Case {
        const char* name;
        const char* why;
        std::filesystem::file_type kind;
    } cases[] = {
        {"fifo", "it is not a regular file", std::filesystem::file_type::fifo},
        {"folder", "it is a directory", std::filesystem::file_type::directory},
    };
    const testing_support::HangGuard guard;
    for (const Case& c : cases) {
        const std::string target = folder.file(c.name);
        EXPECT_EQ(thrownBy([&target] {
                      OutputFile out(target);
                      out.write("new", 3);
                      out.close();
                  }),
                  "Could not write '" + target + "': " + c.why);
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), c.kind) << c.name << " is kept as it was";
    }
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"fifo", "folder"})) << "no temporary file is left";
}

// A save killed before close() leaves its temporary file; the next start
// clears exactly those, never a file that merely begins with the same name.
TEST(Files, StaleTemporariesOfTheSaverAreRemovedAndNothingElse)
{
    TemporaryFolder folder;
    const std::string target = folder.file("highscores.dat");
    pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        OutputFile dying(target);
        dying.write("half", 4);
        _exit(0); // no destructor, no close: as if killed mid-save
    }
    int status = 0;
    waitpid(saver, &status, 0);
    ASSERT_EQ(namesIn(folder.path()).size(), 1u) << "the dying saver left its temporary file";

    const std::set<std::string> kept = {
        "highscores.dat",        "highscores.dat.bak",    "highscores.dat.A1b2C",   "highscores.dat.A1b2C3x",
        "highscores.dat.A1b-C3", "highscores.dat~",       "xhighscores.dat.A1b2C3", "highscores.datA1b2C3",
        "highscores.dat.Q1w2E3", "highscores.dat.L1n2K3", "other.dat.A1b2C3",
    };
    for (const std::string& name : kept)
        if (name != "highscores.dat.Q1w2E3" && name != "highscores.dat.L1n2K3")
            std::ofstream(folder.file(name)) << name;
    std::filesystem::create_directory(folder.file("highscores.dat.Q1w2E3")); // a folder, not a save
    std::filesystem::create_symlink("highscores.dat", folder.file("highscores.dat.L1n2K3"));
    std::ofstream(folder.file("highscores.dat.zZ9aQ0")) << "an older leftover";

    EXPECT_EQ(OutputFile::removeStaleTemporaries(target), 2);
    EXPECT_EQ(namesIn(folder.path()), kept);
    EXPECT_EQ(readText(target), "highscores.dat");
}

TEST(ResourceManager, ADescriptionThatIsAFolderIsNamedWithTheReason)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.file("resource.dat"));
    EXPECT_EQ(thrownBy([&folder] { platform::ResourceManager manager(folder.file("resource.dat")); }),
              "Could not open '" + folder.file("resource.dat") + "' for reading: it is a directory");
}
