/*
 * Exercises reading and saving of files: parsing resource descriptions and atlas tables, loading
 * through the resource manager, refusing unsuitable inputs, and replacing a target when a save is
 * closed. The tests set up real files, links, FIFOs and folders in a TemporaryFolder, run the code
 * on them and compare contents, folder listings or exact error messages. thrownBy and errorOf turn
 * an exception into a string, so an empty string stands for success. The game's own data under
 * KORVANE_TEST_DATA_DIR is shared by many tests and must stay unchanged; tests reach it by
 * reading, through links, or as a copy.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/Replay.h"
#include "platform/AtlasTable.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/ResourceManager.h"
#include "support/HangGuard.h"

using platform::AtlasTable;
using platform::Error;
using platform::InputFile;
using platform::OutputFile;
using platform::ResourceEntry;

namespace {

// Owns a fresh folder under /tmp for the life of one test. Everything made inside goes with it, so
// objects that still use its files should be declared after it and are then destroyed first.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal. The result points into this array and is copied
        // into path_ before the array goes away.
        char pattern[] = "/tmp/korvane-test.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    // rm removes a symbolic link itself and does not descend into what it points to, which is why
    // tests may link the game's data folders in here. The -f also takes the write-protected files
    // some tests leave without asking.
    ~TemporaryFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A file that cannot be opened yields an empty string and no error, so a test whose result would
// be meaningless on empty text has to check for that itself.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a constructor threw; empty when it threw nothing.
template <typename Make>
std::string thrownBy(Make make)
{
    // Only platform::Error is turned into text. An exception of another type passes through and
    // fails the calling test, so a wrong exception type cannot be mistaken for a refusal.
    try {
        make();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// Lists entries by their own names, hidden ones included, without following links. As a set the
// result does not depend on directory order, so two listings can be compared directly.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// The file name handed to the parser is only a label for messages; no file is opened. It is the
// "resource.dat" that the expected texts start with.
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
    // Expects text with plain LF ends, since a CR already present would be doubled. When the last
    // line is to stay unended, every trailing CR and LF is stripped, not just one pair: "a\nb\n"
    // with CRLF becomes "a\r\nb".
    for (char c : text)
        changed += c == '\n' ? end : std::string(1, c);
    if (!lastLineEnded)
        while (!changed.empty() && (changed.back() == '\n' || changed.back() == '\r'))
            changed.pop_back();
    return changed;
}

// LF with an ended last line is not listed, because that is the form of the original text that
// supplies the expected result.
const struct LineEnds {
    const char* what;
    const char* end;
    bool lastLineEnded;
} lineEndCases[] = {
    {"LF, last line unended", "\n", false},
    {"CRLF", "\r\n", true},
    {"CRLF, last line unended", "\r\n", false},
};

// Puts the entry's fields into one line, so that whole lists can be compared and a mismatch prints
// readably. The kind appears as its enum number; the expected strings below rely on 0 for a
// texture, 1 for a font and 2 for an atlas. Reordering the enum would break them.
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

// Each piece is written as left,top,width,height@sheetX,sheetY, so a change in any of these
// numbers, or in the order of entries or pieces, shows up as a text difference.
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
    // When each line ends in '\n', the number of newlines equals the number of the last line. This
    // makes sure that the unended variants below really cut the line end off a resource and not
    // off a comment.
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
        // readText gives an empty string for a missing file, and without this stop every variant
        // would be compared on empty input.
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
    // Paths in a description are resolved against the folder that holds it, so linking these two
    // folders beside the changed resource.dat is enough for both managers to load the same
    // pictures and font.
    for (const char* sub : {"fonts", "textures"})
        std::filesystem::create_directory_symlink(data + "/" + sub, folder.file(sub));
    std::ofstream(folder.file("resource.dat"), std::ios::binary)
        << withLineEnds(readText(data + "/resource.dat"), "\r\n", false);
    platform::ResourceManager crlf(folder.file("resource.dat"));
    platform::ResourceManager lf(data + "/resource.dat");
    int textures = 0;
    // The names come from the unchanged description, so a resource lost from the CRLF reading is
    // still asked for here. Atlas entries have no branch of their own.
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
            // Equal sizes alone would also hold if both managers returned an empty sprite.
            EXPECT_GT(read.width, 0);
        }
    }
    // Guards against the loop passing because it met hardly any textures.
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
    // rfind with position 0 can match only at the very start, so this is a "begins with" test and
    // messages may go on after the expected part. The two bad sizes "abc" and 99999999999, which
    // does not fit a 32-bit int, share one message, while 0 is a readable number and fails the
    // range check instead.
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text).rfind(c.expected, 0), 0u) << c.text << " gave: " << errorOf(c.text);
}

TEST(ResourceManager, UnknownOrMisusedResourcesAreErrorsNamingThem)
{
    TemporaryFolder folder;
    std::ofstream(folder.file("resource.dat")) << "texture Graphics/a = missing.png\nfont Fonts/font = f.otf size=10\n";
    // Neither missing.png nor f.otf exists, yet construction succeeds: files named by the
    // description are not needed until a resource is requested.
    platform::ResourceManager manager(folder.file("resource.dat"));
    // The inner catch looks at the message and then rethrows, because EXPECT_THROW has to see the
    // Error leave the block; without the rethrow it would report that nothing was thrown.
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
    // The name is defined, but as a font, and asking for it as a texture is an error too.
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
    InputFile file(folder.file("data"), platform::readLimit::settings);
    char buffer[8];
    // A read shorter than the buffer is not an error: three of eight bytes are filled, and the
    // next call returns 0 to mark the end of the file.
    EXPECT_EQ(file.read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
    EXPECT_THROW(InputFile(folder.file("absent"), platform::readLimit::settings), Error);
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
        // Leaving the scope without close() is how a save is given up: the destructor must drop
        // the temporary file and leave the target with its earlier contents.
        OutputFile abandoned(target);
        abandoned.write("half", 4);
    }
    EXPECT_EQ(readText(target), "new contents") << "an unclosed file changes nothing";
    // The -A makes ls count hidden names as well, which matters because the saver's temporaries
    // begin with a dot. The one name left is the target.
    EXPECT_EQ(std::system(("test $(ls -A '" + folder.path() + "' | wc -l) -eq 1").c_str()), 0)
        << "no temporary file is left behind";
}

TEST(Files, OutputFileInAFolderThatCannotBeWrittenFails)
{
    // The refusal comes from the constructor, before any data is written, so a caller learns of an
    // unusable folder at once.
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
    // Opening a FIFO for reading blocks until a writer turns up, and none does here, so the guard
    // has to exist before the first case runs. /dev/null, a character device, shows that the rule
    // covers more than FIFOs.
    const testing_support::HangGuard guard;
    for (const Case& c : cases)
        EXPECT_EQ(thrownBy([&c] { InputFile file(c.path, platform::readLimit::picture); }),
                  "Could not open '" + c.path + "' for reading: " + c.why);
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
        // Constructing, writing and closing all sit inside the lambda, so the test does not fix
        // which of the three steps refuses, only the message and that the target survives.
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

namespace {

// The mode is set by chmod after creation because the mode of a newly created file is narrowed by
// the umask. The ASSERT needs a void function and on failure leaves only this helper, not the test
// that called it.
void writeBytes(const std::string& path, size_t size, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

// The temporary a save of target that died before close() left behind.
std::string dyingSave(const std::string& target)
{
    // The temporary's name is not known in advance, so it is found as the name that was absent
    // before the save. The child works on the same folder, and waiting for it ensures that the
    // file is there before the second listing. The result is empty if nothing new appeared.
    const std::set<std::string> before = namesIn(std::filesystem::path(target).parent_path().string());
    pid_t saver = fork();
    if (saver == 0) {
        OutputFile dying(target);
        dying.write("half", 4);
        _exit(0); // no destructor, no close: as if killed mid-save
    }
    int status = 0;
    waitpid(saver, &status, 0);
    for (const std::string& name : namesIn(std::filesystem::path(target).parent_path().string()))
        if (before.count(name) == 0)
            return name;
    return "";
}

} // namespace

// A save killed before close() leaves its temporary file, under a name no
// player's file has; the next start clears it. Files of the name earlier
// versions gave their temporaries go only when nothing else can have made
// them; a player's copy or backup of the table is never touched.
TEST(Files, StaleTemporariesOfTheSaverAreRemovedAndNothingElse)
{
    TemporaryFolder folder;
    const std::string target = folder.file("highscores.dat");
    std::ofstream(target) << "table";
    const std::string left = dyingSave(target);
    // The name is a dot, the target's name, ".korvane-tmp-" and six more characters. The leading
    // dot and the marker are what separate it from the older form tested below, the target's name
    // plus a dot and six characters.
    ASSERT_EQ(left.rfind(".highscores.dat.korvane-tmp-", 0), 0u) << left;
    ASSERT_EQ(left.size(), std::string(".highscores.dat.korvane-tmp-").size() + 6);

    // Each kept row differs from the single removed one in at least one respect: size, mode or
    // form of name. Zq0000 is empty, has mode 0600 and ends in six letters or digits, so it goes;
    // notes2 is empty as well but has mode 0400, and notes1 has mode 0600 but holds 100 bytes, so
    // both stay.
    const struct Older {
        const char* name;
        size_t size;
        mode_t mode;
        bool removed;
    } older[] = {
        {"highscores.dat.Zq0000", 0, 0600, true},    // an earlier save, killed as mkstemp returned
        {"highscores.dat.a8Xk2Q", 0, 0644, false},   // an earlier save's, or a player's empty file
        {"highscores.dat.Zq0001", 240, 0600, false}, // earlier saves made theirs 0644 before writing
        {"highscores.dat.2024v1", 240, 0644, false}, // the player's copy of the table
        {"highscores.dat.mine01", 240, 0640, false}, // the player's, made private by hand
        {"highscores.dat.notes1", 100, 0600, false},
        {"highscores.dat.notes2", 0, 0400, false},
        {"highscores.dat.backup", 240, 0644, false},  // the player's backup
        {"highscores.dat.A1b-C3", 240, 0600, false},  // not letters and digits
        {"xhighscores.dat.A1b2C3", 240, 0600, false}, // another name
        {".highscores.dat.korvane-tmp-abc", 4, 0600, false},
    };
    std::set<std::string> kept = {"highscores.dat"};
    for (const Older& o : older) {
        writeBytes(folder.file(o.name), o.size, o.mode);
        if (!o.removed)
            kept.insert(o.name);
    }
    // A second name for a file is someone's link to it, whatever it holds.
    writeBytes(folder.file("shared.dat"), 0, 0600);
    // This file is empty, has mode 0600 and a fitting name, exactly like the removed row; only its
    // link count of two tells it apart.
    ASSERT_EQ(link(folder.file("shared.dat").c_str(), folder.file("highscores.dat.L1n2K3").c_str()), 0);
    // The folders and the symbolic link carry names that would fit a temporary, so the name alone
    // must not decide: only a regular file may be removed.
    std::filesystem::create_directory(folder.file("highscores.dat.Q1w2E3"));
    std::filesystem::create_directory(folder.file(".highscores.dat.korvane-tmp-Dir001"));
    std::filesystem::create_symlink("shared.dat", folder.file(".highscores.dat.korvane-tmp-Lnk001"));
    kept.insert({"shared.dat", "highscores.dat.L1n2K3", "highscores.dat.Q1w2E3", ".highscores.dat.korvane-tmp-Dir001",
                 ".highscores.dat.korvane-tmp-Lnk001"});

    // The two are the temporary left by dyingSave and the empty Zq0000.
    EXPECT_EQ(OutputFile::removeStaleTemporaries(target), 2);
    EXPECT_EQ(namesIn(folder.path()), kept);
    EXPECT_EQ(readText(target), "table");
}

// A link is written through, the new bytes landing on the file it names
// (through a chain of links as well) and the link kept; a file nobody may
// write, a link to nothing and a loop of links are refused and left as they
// were. The tests run as root, which the write bits must stop all the same.
TEST(Files, OutputFileWritesThroughLinksAndHonoursTheWriteBits)
{
    namespace fs = std::filesystem;
    TemporaryFolder folder;
    fs::create_directory(folder.file("elsewhere"));
    const std::string real = folder.file("elsewhere/table.dat");
    const struct Case {
        const char* what;
        std::function<void(const std::string&)> make; // makes `name` in the folder
        std::string why;                              // empty: the save goes through
    } cases[] = {
        {"a link to a file in another folder", [&](const std::string& name) { fs::create_symlink(real, name); }, ""},
        {"a chain of relative links",
         [&](const std::string& name) {
             // A relative link is resolved from the folder it lies in, so target.dat leads to
             // middle and from there to elsewhere/table.dat. The save has to follow both steps and
             // put its bytes in the other folder.
             fs::create_symlink("elsewhere/table.dat", folder.file("middle"));
             fs::create_symlink("middle", name);
         },
         ""},
        {"a read-only file",
         [](const std::string& name) {
             std::ofstream(name) << "old";
             chmod(name.c_str(), 0444);
         },
         "it is read-only"},
        {"a link to a read-only file",
         [&](const std::string& name) {
             chmod(real.c_str(), 0444);
             fs::create_symlink(real, name);
         },
         "it is read-only"},
        {"a link to nothing",
         [&](const std::string& name) { fs::create_symlink(folder.file("elsewhere/gone.dat"), name); },
         "it is a link to '" + folder.file("elsewhere/gone.dat") + "', which does not exist"},
        {"a loop of links",
         [&](const std::string& name) {
             // target.dat points to loop-b and loop-b back to target.dat, so following the links
             // never reaches a file.
             fs::create_symlink("loop-b", name);
             fs::create_symlink("target.dat", folder.file("loop-b"));
         },
         "it is a loop of links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = folder.file("target.dat");
        // Every round starts from the contents "old" and mode 0640, since an earlier case may have
        // left "new" or mode 0444 behind. 0640 is an uncommon mode, so finding it after a save
        // shows that the rights were carried over.
        std::ofstream(real) << "old";
        chmod(real.c_str(), 0640);
        c.make(name);
        // Taken after make has set up its links and before the save, so the links belong to the
        // expected state and only what the save itself adds or changes would differ.
        const fs::file_type kind = fs::symlink_status(name).type();
        const std::set<std::string> here = namesIn(folder.path()), there = namesIn(folder.file("elsewhere"));
        EXPECT_EQ(thrownBy([&name] {
                      OutputFile out(name);
                      out.write("new", 3);
                      out.close();
                  }),
                  c.why.empty() ? "" : "Could not write '" + name + "': " + c.why);
        EXPECT_EQ(fs::symlink_status(name).type(), kind) << "a link stays a link";
        EXPECT_EQ(namesIn(folder.path()), here) << "no temporary left";
        EXPECT_EQ(namesIn(folder.file("elsewhere")), there) << "no temporary left";
        // After a refusal the old contents are compared only where there is something to read. The
        // exists overload with an error_code returns false for a loop of links instead of
        // throwing, so the dangling link and the loop skip the comparison.
        if (c.why.empty()) {
            EXPECT_EQ(readText(real), "new") << "the linked file has the new bytes";
            EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640)) << "and keeps its rights";
        } else if (std::error_code error; kind == fs::file_type::regular || fs::exists(name, error)) {
            EXPECT_EQ(readText(name), "old");
        }
        // Clears the entries for the next case. Removing a link leaves its target alone, and a
        // name the case did not create is simply not there, which fs::remove does not treat as an
        // error.
        for (const char* made : {"target.dat", "middle", "loop-b"})
            fs::remove(folder.file(made));
    }
}

// Every file the game reads has its size looked at before a byte of it is
// read; one past the limit of its kind is refused with a line that names it.
// The files are sparse: the disk holds none of their bytes.
TEST(Files, EachKindOfFileLargerThanItsLimitIsRefusedUnread)
{
    TemporaryFolder folder;
    const std::string data = KORVANE_TEST_DATA_DIR;
    // Each case goes through the loader that the game uses for that kind of file, so it also
    // checks that the loader passes the right limit on. The shown text is the limit as the message
    // words it.
    const struct Case {
        const char* name;
        uint64_t limit;
        const char* shown;
        std::function<void(const std::string&)> read;
    } cases[] = {
        {"resource.dat", platform::readLimit::resourceDescription, "1 MiB",
         [](const std::string& path) { platform::ResourceManager manager(path); }},
        {"sprites.png", platform::readLimit::picture, "64 MiB",
         [](const std::string& path) { platform::loadPng(path); }},
        {"font.otf", platform::readLimit::font, "16 MiB",
         [](const std::string& path) { platform::Font font(path, 20); }},
        {"game.replay", platform::readLimit::replay, "256 MiB", [](const std::string& path) { Replay::read(path); }},
        {"highscores.dat", platform::readLimit::highScores, "64 KiB",
         [](const std::string& path) { platform::InputFile(path, platform::readLimit::highScores); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        std::ofstream(path).close();
        // Extending an empty file by truncate leaves a hole and takes no room for data. The size
        // is one byte past the limit: 64 KiB gives 65537 bytes, the smallest size that must be
        // refused.
        ASSERT_EQ(truncate(path.c_str(), off_t(c.limit + 1)), 0);
        EXPECT_EQ(thrownBy([&] { c.read(path); }),
                  "Could not open '" + path + "' for reading: it is larger than " + c.shown);
    }
    // An atlas table, through the check that start-up makes.
    const std::string copy = folder.file("data");
    // A real copy is needed here and not links, because truncate follows a link and would change
    // the game's own table.
    std::filesystem::copy(data, copy, std::filesystem::copy_options::recursive);
    const std::string table = copy + "/textures/menu.atlas";
    ASSERT_EQ(truncate(table.c_str(), off_t(platform::readLimit::atlasTable + 1)), 0);
    // Construction reads the description, which is intact; the oversized table is met only in
    // checkFiles.
    platform::ResourceManager manager(copy + "/resource.dat");
    EXPECT_EQ(thrownBy([&manager] { manager.checkFiles(); }),
              "Could not open '" + table + "' for reading: it is larger than 4 MiB");
}

// A FIFO would hold the game in open() for good: in place of a picture, an
// atlas sheet or the font it is refused at once, as in place of the table.
TEST(Files, AFifoInPlaceOfAPictureOrTheFontIsRefusedAtOnce)
{
    TemporaryFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The bare name "fifo" is resolved against the description's folder, so the font entry leads
    // to the same path as the direct calls and the same message is expected.
    std::ofstream(folder.file("resource.dat")) << "font Fonts/font = fifo size=20\n";
    const std::string refused = "Could not open '" + fifo + "' for reading: it is not a regular file";
    const testing_support::HangGuard guard;
    EXPECT_EQ(thrownBy([&] { platform::loadPng(fifo); }), refused);
    EXPECT_EQ(thrownBy([&] { platform::Texture::loadPng(fifo); }), refused);
    EXPECT_EQ(thrownBy([&] { platform::Font font(fifo, 20); }), refused);
    EXPECT_EQ(thrownBy([&] { platform::ResourceManager(folder.file("resource.dat")).checkFiles(); }), refused);
}

// Start-up opens every file the resources come from, so that a missing
// picture stops the game before the menu and not at the first shot; nothing
// is decoded yet, so a sheet that is there but spoilt waits for its turn.
TEST(ResourceManager, CheckingTheFilesNamesTheFirstOneMissing)
{
    TemporaryFolder folder;
    const std::string data = KORVANE_TEST_DATA_DIR;
    for (const char* sub : {"fonts", "textures"})
        std::filesystem::create_directory_symlink(data + "/" + sub, folder.file(sub));
    const std::string own = readText(data + "/resource.dat");
    std::ofstream(folder.file("resource.dat")) << own;
    // The complete set must pass first; otherwise the later errors could come from the setup and
    // not from the file taken away.
    EXPECT_EQ(thrownBy([&] { platform::ResourceManager(folder.file("resource.dat")).checkFiles(); }), "");

    const std::string missing = folder.file("pictures/bullet.png");
    // The added line relies on the original text ending in a newline, or it would run into the
    // last resource.
    std::ofstream(folder.file("resource.dat")) << own << "texture Bullets/extra = pictures/bullet.png\n";
    EXPECT_EQ(thrownBy([&] { platform::ResourceManager(folder.file("resource.dat")).checkFiles(); }),
              "Could not open '" + missing + "' for reading: No such file or directory");

    // textures is a link at this point, so this removes only the link. A real folder then takes
    // its place and receives every file but sprites.png, while the game's data keeps its own.
    std::filesystem::remove(folder.file("textures"));
    std::filesystem::create_directory(folder.file("textures"));
    for (const auto& item : std::filesystem::directory_iterator(data + "/textures"))
        if (item.path().filename() != "sprites.png")
            std::filesystem::copy(item.path(), folder.file("textures/" + item.path().filename().string()));
    // Writing the description anew drops the extra bullet entry, whose missing picture could
    // otherwise be the one reported.
    std::ofstream(folder.file("resource.dat")) << own;
    EXPECT_EQ(thrownBy([&] { platform::ResourceManager(folder.file("resource.dat")).checkFiles(); }),
              "Could not open '" + folder.file("textures/sprites.png") + "' for reading: No such file or directory");
}

TEST(ResourceManager, ADescriptionThatIsAFolderIsNamedWithTheReason)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.file("resource.dat"));
    // The constructor alone is enough to raise this error, as the description is read there and
    // not in checkFiles.
    EXPECT_EQ(thrownBy([&folder] { platform::ResourceManager manager(folder.file("resource.dat")); }),
              "Could not open '" + folder.file("resource.dat") + "' for reading: it is a directory");
}
