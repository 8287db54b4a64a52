// A save is renamed over the old file only once its bytes are on disk: after
// a power cut the file is then the old one or the new one, never an empty
// one. The test binary is linked with fsync, fdatasync and rename wrapped
// (tests/CMakeLists.txt), and the wrappers below note each call in order,
// with the file a flushed descriptor stands for and how long it was then.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "app/Replay.h"
#include "app/SettingsFile.h"
#include "game/HighScoreTable.h"
#include "platform/File.h"

namespace {

namespace fs = std::filesystem;

// One noted call. A flush fills in path and size and leaves the new name empty; a rename fills in
// both names and keeps the size at -1.
struct Call {
    std::string what; // "flush" or "rename"
    std::string path; // the flushed file, or what was renamed
    std::string to;   // the new name
    // Length at the moment of the flush; -1 for a rename, or when fstat fails.
    long long size = -1;
};

// Guards both noting and calls, since a save may flush or rename from another thread.
std::mutex callsLock;
bool noting = false;
std::vector<Call> calls;

// Brings paths to one form so that they can be compared as strings. weakly_canonical resolves the
// part that exists and keeps the rest, so a file not yet created gets a usable path too. On an
// error the result is empty.
std::string absolute(const std::string& path)
{
    std::error_code error;
    const fs::path made = fs::weakly_canonical(fs::absolute(path, error), error);
    return made.string();
}

void noteFlush(int descriptor)
{
    const std::lock_guard<std::mutex> lock(callsLock);
    if (!noting)
        return;
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink adds no terminator and returns the length, so the string is built from that length;
    // a failure is noted as "?".
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    struct stat status {};
    const long long size = fstat(descriptor, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
    calls.push_back({"flush", length > 0 ? absolute(std::string(target, size_t(length))) : "?", "", size});
}

} // namespace

extern "C" {
// The linker's wrap option sends calls of fsync to __wrap_fsync and resolves __real_fsync to the
// library's function. C linkage keeps these names unmangled so that they match.
int __real_fsync(int descriptor);
int __real_fdatasync(int descriptor);
int __real_rename(const char* from, const char* to);

int __wrap_fsync(int descriptor)
{
    noteFlush(descriptor);
    return __real_fsync(descriptor);
}

int __wrap_fdatasync(int descriptor)
{
    noteFlush(descriptor);
    return __real_fdatasync(descriptor);
}

int __wrap_rename(const char* from, const char* to)
{
    {
        // The inner scope releases the lock before the real rename runs. Noting comes first, while
        // the old name still exists and can be resolved.
        const std::lock_guard<std::mutex> lock(callsLock);
        if (noting)
            calls.push_back({"rename", absolute(from), absolute(to), -1});
    }
    return __real_rename(from, to);
}
}

namespace {

class SaveFlushTest : public HighScoreFolderTest {
protected:
    void TearDown() override
    {
        // Ends noting even if a save threw, so the base class's cleanup is not recorded.
        stopNoting();
        HighScoreFolderTest::TearDown();
    }

    static void startNoting()
    {
        const std::lock_guard<std::mutex> lock(callsLock);
        calls.clear();
        noting = true;
    }
    static std::vector<Call> stopNoting()
    {
        const std::lock_guard<std::mutex> lock(callsLock);
        noting = false;
        // Copied while the lock is still held.
        return calls;
    }
};

std::string shown(const std::vector<Call>& noted)
{
    std::string text;
    for (const Call& call : noted)
        text += "  " + call.what + " " + call.path + (call.to.empty() ? "" : " -> " + call.to) +
                (call.size >= 0 ? " (" + std::to_string(call.size) + " bytes)" : "") + "\n";
    return text;
}

} // namespace

TEST_F(SaveFlushTest, EverySaveFlushesItsWholeTemporaryFileBeforeRenamingItIntoPlace)
{
    const struct Case {
        const char* what;
        std::string file; // in the working folder
        std::function<void(const std::string&)> save;
    } cases[] = {
        {"high scores", highScoreFileName, [](const std::string&) { insertHighScore(entry(700, "Flo")); }},
        {"settings", "config/settings.toml",
         [](const std::string& path) {
             Settings settings;
             settings.volume = 40;
             SettingsFile::save(path, settings, true);
         }},
        {"replay", "game.replay",
         [](const std::string& path) {
             Replay replay;
             replay.seed = 42;
             replay.frames.resize(30);
             replay.write(path);
         }},
        {"any file", "notes.txt",
         [](const std::string& path) {
             platform::OutputFile file(path);
             file.write("twelve bytes", 12);
             file.close();
         }},
    };
    for (const Case& c : cases) {
        // The order matters: the first pass creates the file, and the second saves over what it
        // left.
        for (bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (replacing ? ", replacing the old file" : ", a new file"));
            const std::string target = absolute(c.file);
            startNoting();
            c.save(c.file);
            const std::vector<Call> noted = stopNoting();
            ASSERT_TRUE(fs::is_regular_file(target));
            // Renaming keeps the length, so the final file's size is what the temporary must have
            // had when flushed.
            const long long size = static_cast<long long>(fs::file_size(target));

            // Starts one past the end, meaning not found; the last rename onto the target wins.
            // The assertion below stops the test before that index could be used.
            size_t renamed = noted.size();
            for (size_t i = 0; i < noted.size(); ++i)
                if (noted[i].what == "rename" && noted[i].to == target)
                    renamed = i;
            ASSERT_LT(renamed, noted.size()) << "no rename onto " << target << ":\n" << shown(noted);
            const std::string temporary = noted[renamed].path;
            // For notes.txt the temporary must start with ".notes.txt.korvane-tmp-" in the same
            // folder, which keeps the rename within one directory.
            const fs::path beside = fs::path(target).parent_path() / ("." + fs::path(target).filename().string());
            EXPECT_EQ(temporary.rfind(beside.string() + ".korvane-tmp-", 0), 0u) << "a temporary beside the file:\n"
                                                                                 << shown(noted);
            bool flushed = false;
            // Only calls before the rename count, and the size must match: for notes.txt a flush
            // at 12 bytes passes, one at 0 does not.
            for (size_t i = 0; i < renamed; ++i)
                flushed = flushed || (noted[i].what == "flush" && noted[i].path == temporary && noted[i].size == size);
            EXPECT_TRUE(flushed) << "the " << size << " bytes of " << temporary << " flushed before the rename:\n"
                                 << shown(noted);
        }
    }
}
