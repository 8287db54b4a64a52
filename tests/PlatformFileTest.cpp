#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/ResourceManager.h"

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
