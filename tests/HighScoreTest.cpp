#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "core/GameRandom.h"
#include "game/HighScoreTable.h"
#include "support/HangGuard.h"

namespace {

// Scores 1000, 900, ..., 100 with names P0 ... P9.
HighScoreTable descendingTable()
{
    HighScoreTable table{};
    for (size_t i = 0; i < highScoreCount; ++i) {
        table[i].score = int32_t(1000 - 100 * i);
        table[i].setName("P" + std::to_string(i));
    }
    return table;
}

std::vector<uint8_t> bytesOf(const HighScoreTable& table)
{
    HighScoreBytes image = encodeHighScores(table);
    return std::vector<uint8_t>(image.begin(), image.end());
}

std::vector<int32_t> scoresOf(const HighScoreTable& table)
{
    std::vector<int32_t> scores;
    for (const HighScoreEntry& entry : table)
        scores.push_back(entry.score);
    return scores;
}

void setRawName(HighScoreEntry& entry, const char (&field)[HighScoreEntry::nameFieldSize + 1])
{
    std::memcpy(entry.name, field, HighScoreEntry::nameFieldSize);
}

class HighScoreTableTest : public HighScoreFolderTest {};

// Root reads any file whatever its permission bits say; while one of these
// lives, the thread (the test's own) lacks the capabilities that let it, as a
// player's game would. Nothing changes for any other user.
class WithoutReadOverride {
public:
    WithoutReadOverride()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadOverride()
    {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

    bool dropped() const { return dropped_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

std::set<std::string> filesHere()
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator("."))
        names.insert(item.path().filename().string());
    return names;
}

} // namespace

TEST_F(HighScoreTableTest, InsertGoesBelowEveryEqualOrBetterScoreAndDropsTheTenth)
{
    struct Case {
        int32_t score;
        int position; // -1: not in the table
    } cases[] = {{2000, 0}, {900, 2}, {101, 9}, {100, -1}, {-5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        highScores = descendingTable();
        insertHighScore(entry(c.score, "New"));

        std::vector<int32_t> expected = scoresOf(descendingTable());
        if (c.position >= 0) {
            expected.insert(expected.begin() + c.position, c.score);
            expected.pop_back();
            EXPECT_EQ(highScores[size_t(c.position)].shownName(), "New");
        }
        EXPECT_EQ(scoresOf(highScores), expected);
        if (c.score == 900) {
            EXPECT_EQ(highScores[1].shownName(), "P1") << "the earlier equal score stays above";
        }
        EXPECT_EQ(readFile(), bytesOf(highScores)) << "the file is written even without an insert";
    }
}

TEST_F(HighScoreTableTest, AScoreQualifiesOnlyWhenItBeatsAnEntryInTheFile)
{
    struct Case {
        bool emptyTable;
        int32_t score;
        bool qualifies;
    } cases[] = {
        {true, 1, true}, {true, 0, false}, {true, -1, false}, {false, 100, false}, {false, 101, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        writeFile(bytesOf(c.emptyTable ? HighScoreTable{} : descendingTable()));
        highScores = c.emptyTable ? descendingTable() : HighScoreTable{}; // stale until reloaded
        EXPECT_EQ(isHighScore(c.score), c.qualifies);
    }
}

TEST_F(HighScoreTableTest, FileHoldsTenLittleEndianRecordsWithTerminatedNames)
{
    insertHighScore(entry(0x01020304, "Ann", -2, 0x0A0B));
    std::vector<uint8_t> bytes = readFile();
    ASSERT_EQ(bytes.size(), 240u);
    std::vector<uint8_t> expected(240, 0);
    const uint8_t first[24] = {0x04, 0x03, 0x02, 0x01, 0x0B, 0x0A, 0x00, 0x00,
                               0xFE, 0xFF, 0xFF, 0xFF, 'A',  'n',  'n',  0};
    std::copy(std::begin(first), std::end(first), expected.begin());
    EXPECT_EQ(bytes, expected);
}

TEST_F(HighScoreTableTest, InsertedNamesAreCutToEightCharactersAndTerminated)
{
    HighScoreEntry unterminated = entry(10);
    setRawName(unterminated, "QQQQQQQQQQQQ");
    insertHighScore(unterminated);
    std::vector<uint8_t> bytes = readFile();
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 24), std::string(8, 'Q') + std::string(4, '\0'));

    HighScoreEntry cut;
    cut.setName("Alexandria");
    EXPECT_EQ(cut.shownName(), "Alexandr");
    EXPECT_EQ(cut.name[8], '\0');
}

TEST_F(HighScoreTableTest, MissingFileIsTheEmptyTableAndTheFirstInsertCreatesIt)
{
    highScores = descendingTable();
    loadHighScores();
    EXPECT_EQ(bytesOf(highScores), bytesOf(HighScoreTable{}));
    EXPECT_FALSE(std::filesystem::exists(highScoreFileName)) << "reading creates nothing";
    EXPECT_TRUE(isHighScore(1));

    insertHighScore(entry(500, "Bo"));
    EXPECT_EQ(readFile().size(), 240u);
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator("."))
        files += item.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
    loadHighScores();
    EXPECT_EQ(highScores[0].score, 500);
    EXPECT_EQ(highScores[0].shownName(), "Bo");
}

TEST_F(HighScoreTableTest, ShortFileChangesOnlyTheBytesItHolds)
{
    HighScoreTable previous{};
    previous.fill(entry(7000, "Old", 9, 0x11223344));
    HighScoreTable fromFile{};
    fromFile[0] = entry(5, "Cy", 7, 6);
    fromFile[1].score = 8;
    fromFile[1].accuracyRounds = 0x0000BBAA;
    std::vector<uint8_t> bytes = bytesOf(fromFile);
    bytes.resize(30); // record 0, record 1's score and half its accuracyRounds

    writeFile(bytes);
    highScores = previous;
    loadHighScores();

    EXPECT_EQ(highScores[0].score, 5);
    EXPECT_EQ(highScores[0].accuracyRounds, 6);
    EXPECT_EQ(highScores[0].level, 7);
    EXPECT_EQ(highScores[0].shownName(), "Cy");
    EXPECT_EQ(highScores[1].score, 8);
    EXPECT_EQ(highScores[1].accuracyRounds, 0x1122BBAA);
    EXPECT_EQ(highScores[1].level, 9);
    EXPECT_EQ(highScores[1].shownName(), "Old");
    for (size_t i = 2; i < highScoreCount; ++i)
        EXPECT_EQ(highScores[i].score, 7000);
}

TEST_F(HighScoreTableTest, BytesAfterTheFirst240AreNeverRead)
{
    std::vector<uint8_t> bytes = bytesOf(descendingTable());
    bytes.insert(bytes.end(), 60, 0xFF);
    writeFile(bytes);
    loadHighScores();
    EXPECT_EQ(bytesOf(highScores), bytesOf(descendingTable()));
}

TEST_F(HighScoreTableTest, NamesFromAForeignFileShowAtMostEightPrintableCharacters)
{
    struct Case {
        char field[HighScoreEntry::nameFieldSize + 1];
        const char* shown;
    } cases[] = {
        {"Ann", "Ann"},
        {"", ""},
        {"ZZZZZZZZZZZZ", "ZZZZZZZZ"}, // no terminator in the field
        {"A\aB\tC", "A?B?C"},
        {"\xE9t\xE9", "?t?"},
        {"Bob\r", "Bob"}, // confirmed with Enter, as earlier versions stored it
        {"Tamsin\r", "Tamsin"},
        {"A\rB", "A?B"},
    };
    HighScoreTable foreign{};
    for (size_t i = 0; i < std::size(cases); ++i)
        setRawName(foreign[i], cases[i].field);
    writeFile(bytesOf(foreign));
    loadHighScores();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(highScores[i].shownName(), cases[i].shown) << "row " << i;
}

// Only the shown name loses its carriage return: the file keeps the bytes it
// had, also after a new result has been inserted and the table written again.
TEST_F(HighScoreTableTest, ANameEndingInACarriageReturnKeepsItsBytesInTheFile)
{
    HighScoreTable old{};
    old[0].score = 9000;
    const char confirmed[HighScoreEntry::nameFieldSize + 1] = "Bob\r";
    setRawName(old[0], confirmed);
    writeFile(bytesOf(old));
    loadHighScores();
    ASSERT_EQ(highScores[0].shownName(), "Bob");
    HighScoreEntry later;
    later.score = 100;
    later.setName("Cy");
    insertHighScore(later);
    const std::vector<uint8_t> file = readFile();
    ASSERT_EQ(file.size(), highScoreFileSize);
    const std::vector<uint8_t> oldBytes = bytesOf(old);
    EXPECT_TRUE(std::equal(oldBytes.begin(), oldBytes.begin() + highScoreRecordSize, file.begin()))
        << "the first record, its name's carriage return included";
}

// A FIFO in the table's place would freeze the game in open(); a folder or a
// device is no table either. None is read or replaced: the game plays on with
// an empty table and says why, and a result stays in memory unsaved.
TEST_F(HighScoreTableTest, ATableFileThatIsNotARegularFileIsNeitherReadNorReplaced)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
        fs::file_type kind;
    } cases[] = {
        {"FIFO", [] { ASSERT_EQ(mkfifo(highScoreFileName, 0644), 0); }, "it is not a regular file",
         fs::file_type::fifo},
        {"folder", [] { fs::create_directory(highScoreFileName); }, "it is a directory", fs::file_type::directory},
        {"device", [] { fs::create_symlink("/dev/zero", highScoreFileName); }, "it is not a regular file",
         fs::file_type::symlink},
    };
    const testing_support::HangGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        highScoreStatus() = HighScoreFileStatus{};
        c.make();
        highScores = descendingTable(); // what an earlier read left
        EXPECT_TRUE(isHighScore(1)) << "the table starts empty";
        EXPECT_EQ(bytesOf(highScores), bytesOf(HighScoreTable{}));
        EXPECT_EQ(highScoreStatus().problem,
                  std::string("High scores could not be read:\nCould not open 'highscores.dat' for reading: ") + c.why);

        insertHighScore(entry(300, "Eve"));
        EXPECT_EQ(highScoreStatus().problem.rfind("High scores could not be saved:\n", 0), 0u)
            << highScoreStatus().problem;
        EXPECT_EQ(fs::symlink_status(highScoreFileName).type(), c.kind) << "left as it was";
        EXPECT_EQ(filesHere(), std::set<std::string>{highScoreFileName}) << "nothing written beside it";
        loadHighScores();
        EXPECT_EQ(highScores[0].shownName(), "Eve") << "the result stays in the table";
        fs::remove_all(highScoreFileName);
    }
}

// A regular table file that may be written but not read: the table nobody
// could see is kept as it is, byte for byte, through the next result, which
// stays in memory unsaved. The save itself runs with every right the game
// has, so only the rule "what could not be read is not replaced" keeps it.
TEST_F(HighScoreTableTest, ARegularTableFileThatCouldNotBeReadIsNotReplacedByTheNextSave)
{
    const std::vector<uint8_t> original = bytesOf(descendingTable());
    writeFile(original);
    ASSERT_EQ(chmod(highScoreFileName, 0200), 0);
    {
        const WithoutReadOverride unprivileged;
        ASSERT_TRUE(unprivileged.dropped() || geteuid() != 0) << "root, and its read override cannot be dropped";
        highScores = descendingTable(); // what an earlier read left
        EXPECT_TRUE(isHighScore(1)) << "the table starts empty";
    }
    EXPECT_EQ(bytesOf(highScores), bytesOf(HighScoreTable{}));
    EXPECT_EQ(highScoreStatus().problem,
              "High scores could not be read:\nCould not open 'highscores.dat' for reading: Permission denied");
    EXPECT_TRUE(highScoreStatus().unreadable);

    insertHighScore(entry(300, "Eve"));
    EXPECT_EQ(highScoreStatus().problem,
              "High scores could not be saved:\n'highscores.dat' could not be read, so it is left as it is");
    EXPECT_TRUE(highScoreStatus().unsaved);
    EXPECT_EQ(filesHere(), std::set<std::string>{highScoreFileName}) << "nothing written beside it";
    EXPECT_EQ(std::filesystem::status(highScoreFileName).permissions(), std::filesystem::perms::owner_write)
        << "the very file, left as it was";
    ASSERT_EQ(chmod(highScoreFileName, 0644), 0);
    EXPECT_EQ(readFile(), original);
    loadHighScores();
    EXPECT_EQ(highScores[0].shownName(), "Eve") << "the result stays in the table";
    EXPECT_EQ(highScores[0].score, 300);
}

// A table its player made read-only is never replaced, though the tests run
// as root, which may write it; a table behind a link is written where the
// link points, and the link stays.
TEST_F(HighScoreTableTest, AReadOnlyTableIsKeptAndALinkedOneWrittenThrough)
{
    namespace fs = std::filesystem;
    const std::vector<uint8_t> original = bytesOf(descendingTable());
    writeFile(original);
    ASSERT_EQ(chmod(highScoreFileName, 0444), 0);
    insertHighScore(entry(5000, "Eve"));
    EXPECT_EQ(highScoreStatus().problem,
              "High scores could not be saved:\nCould not write 'highscores.dat': it is read-only");
    EXPECT_EQ(readFile(), original);
    EXPECT_EQ(filesHere(), std::set<std::string>{highScoreFileName}) << "nothing written beside it";

    fs::remove(highScoreFileName);
    highScoreStatus() = HighScoreFileStatus{};
    fs::create_directory("kept");
    {
        std::ofstream("kept/table.dat", std::ios::binary).write(reinterpret_cast<const char*>(original.data()), 240);
    }
    fs::create_symlink("kept/table.dat", highScoreFileName);
    EXPECT_TRUE(isHighScore(5000));
    insertHighScore(entry(5000, "Eve"));
    EXPECT_EQ(highScoreStatus().problem, "");
    EXPECT_TRUE(fs::is_symlink(highScoreFileName)) << "the link stays";
    EXPECT_EQ(readFile()[12], 'E') << "the linked file has the new table";
    EXPECT_EQ(filesHere(), (std::set<std::string>{"kept", highScoreFileName}));
    EXPECT_EQ(std::distance(fs::directory_iterator("kept"), fs::directory_iterator()), 1);
}

// A save that was cut off by the end of the program leaves a temporary file;
// the next start removes it, and what an earlier version's save surely left
// (an empty private file under the name it gave), and keeps everything else:
// the player's copies of the table too.
TEST_F(HighScoreTableTest, TheNextStartRemovesWhatAnInterruptedSaveLeft)
{
    insertHighScore(entry(400, "Kim"));
    const std::vector<uint8_t> table = readFile();
    const std::vector<uint8_t> otherTable = bytesOf(descendingTable());
    const struct File {
        const char* name;
        std::vector<uint8_t> bytes;
        mode_t mode;
    } files[] = {
        {".highscores.dat.korvane-tmp-a8Xk2Q", {1, 2}, 0600},
        {"highscores.dat.a8Xk2Q", otherTable, 0644},
        {"highscores.dat.000000", {}, 0600},
        {"highscores.dat.2024v1", table, 0644},
        {"highscores.dat.backup", table, 0600},
        {"highscores.dat.bak", {1}, 0644},
        {"highscores.dat.a8Xk2Q.old", otherTable, 0600},
        {"scores.txt", {1}, 0600},
    };
    for (const File& f : files) {
        std::ofstream(f.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
        ASSERT_EQ(chmod(f.name, f.mode), 0);
    }
    removeStaleHighScoreTemporaries();
    EXPECT_EQ(filesHere(), (std::set<std::string>{"highscores.dat", "highscores.dat.a8Xk2Q", "highscores.dat.2024v1",
                                                  "highscores.dat.backup", "highscores.dat.bak",
                                                  "highscores.dat.a8Xk2Q.old", "scores.txt"}));
    EXPECT_EQ(readFile(), table);
}

TEST(HighScoreEncoding, DecodingThenEncodingKeepsEveryByte)
{
    gameRandom::seed(4711);
    HighScoreBytes bytes{};
    for (uint8_t& byte : bytes)
        byte = uint8_t(gameRandom::next() % 256);
    HighScoreTable table{};
    decodeHighScores(bytes.data(), bytes.size(), table);
    EXPECT_EQ(encodeHighScores(table), bytes);
}
