#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "game/HighScoreTable.h"
#include "platform/Error.h"

extern char** environ;

// A player's high score must survive the game dying at any moment and a folder
// it may not write to. The first case kills a real writer process with SIGKILL
// again and again while it inserts scores, and checks the file after each kill.
namespace {

// Set in a writer's environment: the descriptor on which it announces each
// insert before making it.
constexpr const char* writerVariable = "KORVANE_SCORE_WRITER_FD";
constexpr int kills = 120;
constexpr int longestLifeMicroseconds = 25000;

// Insert number `serial` of the writers' endless sequence. Serials rise, so
// each insert goes on top and the file always holds the latest ten.
HighScoreEntry serialEntry(int32_t serial)
{
    HighScoreEntry entry;
    entry.score = serial;
    entry.level = serial % 100;
    entry.accuracyRounds = serial % 7;
    entry.setName("W" + std::to_string(serial));
    return entry;
}

// The file image once inserts 1 to serial are done.
std::vector<uint8_t> tableAfter(int32_t serial)
{
    HighScoreTable table{};
    for (size_t i = 0; i < highScoreCount && serial - int32_t(i) >= 1; ++i)
        table[i] = serialEntry(serial - int32_t(i));
    HighScoreBytes image = encodeHighScores(table);
    return std::vector<uint8_t>(image.begin(), image.end());
}

// Continues the sequence from the table in the file until killed.
[[noreturn]] void runWriter(int announcements)
{
    loadHighScores();
    for (int32_t serial = highScores[0].score + 1;; ++serial) {
        if (write(announcements, &serial, sizeof serial) != sizeof serial)
            std::abort();
        insertHighScore(serialEntry(serial));
    }
}

// The writer is this test binary started again. It begins before main, so it
// is not held up by the OpenGL set-up that every test process gets, and a
// kill lands while it writes rather than while it starts.
[[maybe_unused]] const bool writerMode = [] {
    if (const char* descriptor = std::getenv(writerVariable))
        runWriter(std::atoi(descriptor));
    return false;
}();

struct Writer {
    pid_t pid = -1;
    int announcements = -1; // read end of its pipe
};

// Everything the child needs is made before fork, so between fork and exec
// it only makes calls that are safe in a child of a threaded process.
void startWriter(Writer& writer)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0) << std::strerror(errno);
    std::vector<std::string> environment{std::string(writerVariable) + "=" + std::to_string(ends[1])};
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};

    pid_t pid = fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        close(ends[0]);
        execve(program, argv, envp.data());
        _exit(127);
    }
    close(ends[1]);
    writer.pid = pid;
    writer.announcements = ends[0];
}

// Reads serials until count have come or the writer's end is closed.
std::vector<int32_t> readSerials(int descriptor, size_t count)
{
    std::vector<int32_t> serials;
    int32_t serial;
    size_t filled = 0;
    while (serials.size() < count) {
        ssize_t got = read(descriptor, reinterpret_cast<uint8_t*>(&serial) + filled, sizeof serial - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += size_t(got);
        if (filled == sizeof serial) {
            serials.push_back(serial);
            filled = 0;
        }
    }
    return serials;
}

// Lets a started writer run for a random moment of its insert loop, kills it
// and returns every serial it announced.
std::vector<int32_t> killWhileWriting(const Writer& writer, std::mt19937& random)
{
    std::vector<int32_t> serials = readSerials(writer.announcements, 1);
    std::uniform_int_distribution<int> life(0, longestLifeMicroseconds);
    std::this_thread::sleep_for(std::chrono::microseconds(life(random)));
    kill(writer.pid, SIGKILL);
    int status = 0;
    waitpid(writer.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself, status " << status;
    std::vector<int32_t> rest = readSerials(writer.announcements, SIZE_MAX);
    serials.insert(serials.end(), rest.begin(), rest.end());
    close(writer.announcements);
    return serials;
}

// A writer killed during insert `last` has left the table from before or
// after it; returns the serial of the one found.
void expectWholeTable(const std::vector<uint8_t>& file, int32_t last, int32_t& found)
{
    ASSERT_EQ(file.size(), highScoreFileSize);
    if (file == tableAfter(last))
        found = last;
    else if (file == tableAfter(last - 1))
        found = last - 1;
    else
        FAIL() << "the file holds neither the table before nor after insert " << last;
}

class HighScoreCrashTest : public HighScoreFolderTest {
protected:
    void TearDown() override
    {
        // A failed check must not leave a folder that cannot be removed.
        std::filesystem::permissions(".", std::filesystem::perms::owner_all);
        HighScoreFolderTest::TearDown();
    }
};

} // namespace

TEST_F(HighScoreCrashTest, KilledWriterLeavesTheTableFromBeforeOrAfterItsLastInsert)
{
    writeFile(tableAfter(0));
    std::mt19937 random(20240611);
    int32_t stored = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        Writer writer;
        ASSERT_NO_FATAL_FAILURE(startWriter(writer));
        std::vector<int32_t> serials = killWhileWriting(writer, random);

        // Each writer goes on from the table in the file, one serial at a time.
        ASSERT_FALSE(serials.empty()) << "the writer died before its first insert";
        for (size_t i = 0; i < serials.size(); ++i)
            ASSERT_EQ(serials[i], stored + 1 + int32_t(i));
        ASSERT_NO_FATAL_FAILURE(expectWholeTable(readFile(), serials.back(), stored));
    }
}

namespace {

// Set when the test runs again inside a mount namespace of its own.
constexpr const char* privateMountsVariable = "KORVANE_PRIVATE_MOUNTS";

// Root writes into a folder whatever its mode says, so for root the folder is
// made a read-only bind mount of itself. That happens in a mount namespace of
// the test's own, which vanishes with the process: the test runs itself again
// under unshare(1). Returns the run's exit status and output.
int runInPrivateMounts(const std::string& test, std::string& output)
{
    const std::string command = std::string(privateMountsVariable) + "=1 unshare --mount --propagation private /proc/" +
                                std::to_string(getpid()) + "/exe --gtest_filter=" + test + " 2>&1";
    FILE* run = popen(command.c_str(), "r");
    if (!run)
        return -1;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, run)) > 0;)
        output.append(buffer, got);
    return pclose(run);
}

bool privateMountsWork() { return std::system("unshare --mount true >/dev/null 2>&1") == 0; }

// The working folder as a read-only mount, given back when the test ends.
class ReadOnlyFolder {
public:
    ReadOnlyFolder() : path_(std::filesystem::current_path())
    {
        using std::filesystem::perms;
        if (geteuid() != 0) {
            std::filesystem::permissions(path_, perms::owner_read | perms::owner_exec);
            return;
        }
        mounted_ = mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                   mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        EXPECT_TRUE(mounted_) << "read-only bind mount: " << std::strerror(errno);
        std::filesystem::current_path(path_); // into the mount
    }
    ~ReadOnlyFolder()
    {
        if (mounted_) {
            std::filesystem::current_path("/");
            umount2(path_.c_str(), MNT_DETACH);
            std::filesystem::current_path(path_);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

} // namespace

TEST_F(HighScoreCrashTest, FolderThatCannotBeWrittenKeepsTheOldTableAndReportsTheFailure)
{
    if (geteuid() == 0 && !std::getenv(privateMountsVariable)) {
        if (!privateMountsWork())
            GTEST_SKIP() << "root may write into any folder, and no mount namespace can be made here";
        std::string output;
        const int status = runInPrivateMounts(
            "HighScoreCrashTest.FolderThatCannotBeWrittenKeepsTheOldTableAndReportsTheFailure", output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    insertHighScore(entry(500, "Old"));
    const std::vector<uint8_t> before = readFile();
    const ReadOnlyFolder readOnly;

    insertHighScore(entry(900, "New"));
    const std::string& problem = highScoreStatus().problem;
    EXPECT_EQ(problem.rfind("High scores could not be saved:\n", 0), 0u) << problem;
    EXPECT_NE(problem.find("'highscores.dat'"), std::string::npos) << problem;
    EXPECT_EQ(readFile(), before);
    const std::filesystem::directory_iterator files("."), end;
    EXPECT_EQ(std::distance(files, end), 1) << "a failed write must leave no temporary file behind";
    loadHighScores();
    EXPECT_EQ(highScores[0].score, 900) << "the game goes on with the new result";
    EXPECT_EQ(highScores[1].score, 500);
}
