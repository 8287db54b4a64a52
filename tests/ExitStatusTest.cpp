// The game's exit status is what a script or a desktop launcher goes by: 0
// for a run that ended as asked, 1 for one that could not start or broke
// off (a recording that could not be kept included), 2 for a command line it
// does not understand. Each is checked on the built game, started as a child
// process on the offscreen video and the dummy audio driver.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto deadline = std::chrono::seconds(60);

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of the game in a folder of its own, with its own settings and
// data folders, so that nothing of the player's is read or written.
// `changes` alter its environment further: "NAME=value" sets, "NAME" unsets.
class GameRun {
public:
    // `dataLimit`: the most bytes of memory the game may take for its data (0: no limit).
    GameRun(const fs::path& folder, const std::vector<std::string>& arguments,
            const std::vector<std::string>& changes = {}, rlim_t dataLimit = 0)
        : folder_(folder)
    {
        fs::create_directories(folder_);
        // Everything the child needs is made before the fork: the test's
        // threads may hold the allocator's lock in that moment.
        std::vector<std::string> words{KORVANE_GAME_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        const std::vector<std::string> settings = {
            "SDL_VIDEODRIVER=offscreen",
            "SDL_AUDIODRIVER=dummy",
            "HOME=" + folder_.string(),
            "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
            "XDG_DATA_HOME=" + (folder_ / "share").string(),
        };
        std::vector<std::string> environment;
        const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')) + "="; };
        const auto changed = [&](const std::string& entry) {
            for (const std::string& change : changes)
                if (nameOf(change) == nameOf(entry))
                    return true;
            return false;
        };
        for (const std::string& setting : settings)
            if (!changed(setting))
                environment.push_back(setting);
        for (const std::string& change : changes)
            if (change.find('=') != std::string::npos)
                environment.push_back(change);
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool overridden = changed(entry);
            for (const std::string& setting : settings)
                overridden = overridden || setting.rfind(name, 0) == 0;
            if (!overridden)
                environment.push_back(entry);
        }
        const std::vector<char*> argv = pointersTo(words);
        const std::vector<char*> envp = pointersTo(environment);
        const std::string out = (folder_ / "stdout.txt").string();
        const std::string err = (folder_ / "stderr.txt").string();
        pid_ = fork();
        if (pid_ == 0)
            start(argv.data(), envp.data(), out.c_str(), err.c_str(), folder_.c_str(), dataLimit);
    }
    ~GameRun()
    {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return pid_ > 0; }

    // The exit code, or -1 when it did not exit by itself before the
    // deadline (it is then killed) or died of a signal.
    int exitCode(std::chrono::seconds within = deadline)
    {
        if (!waitUntil([this] { return finished(); }, within))
            return -1;
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }

    // True once the game is past its first frame: the sound device is
    // opened then, and SDL's audio thread is its sign.
    bool waitForSound()
    {
        return waitUntil([this] { return finished() || hasThreadNamed("SDLAudio"); }) && !status_;
    }

    void terminate() const { kill(pid_, SIGTERM); }

    std::string output() const { return readText(folder_ / "stdout.txt"); }
    std::string errors() const { return readText(folder_ / "stderr.txt"); }

private:
    static std::vector<char*> pointersTo(const std::vector<std::string>& words)
    {
        std::vector<char*> pointers;
        for (const std::string& word : words)
            pointers.push_back(const_cast<char*>(word.c_str()));
        pointers.push_back(nullptr);
        return pointers;
    }

    // In the child: only calls that are safe after a fork.
    [[noreturn]] static void start(char* const* argv, char* const* envp, const char* out, const char* err,
                                   const char* folder, rlim_t dataLimit)
    {
        const rlimit limit{dataLimit, dataLimit};
        if (dataLimit > 0 && setrlimit(RLIMIT_DATA, &limit) != 0)
            _exit(125);
        const int in = open("/dev/null", O_RDONLY);
        const int output = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || output < 0 || errors < 0 || dup2(in, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0 ||
            chdir(folder) != 0)
            _exit(126);
        execve(argv[0], argv, envp);
        _exit(127);
    }

    bool finished()
    {
        if (status_)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = status;
        return status_.has_value();
    }

    bool hasThreadNamed(const std::string& prefix) const
    {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        DIR* folder = opendir(tasks.c_str());
        if (!folder)
            return false;
        bool found = false;
        for (dirent* entry; !found && (entry = readdir(folder));)
            if (entry->d_name[0] != '.')
                found = readText(tasks + "/" + entry->d_name + "/comm").rfind(prefix, 0) == 0;
        closedir(folder);
        return found;
    }

    template <typename Condition>
    static bool waitUntil(Condition condition, std::chrono::seconds within = deadline)
    {
        const auto end = Clock::now() + within;
        while (!condition()) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    fs::path folder_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class ExitStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/korvane-exit.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string output; // what stdout must hold (all of it when it ends in a line end)
        std::string errors; // the same for stderr
    };
    void runCases(const std::vector<Case>& cases);

    fs::path folder_;
};

} // namespace

// Each way a run ends at once, with the code and the line that says why.
TEST_F(ExitStatusTest, EachWayARunEndsAtOnceHasItsOwnCode)
{
    const std::string missing = (folder_ / "no-such-folder").string();
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: ", ""},
        {{"--version"}, 0, std::string("Korvane ") + KORVANE_VERSION + "\n", ""},
        {{"--benchmark-frames", "1", "--no-sound"}, 0, "", ""},
        {{"--bogus"}, 2, "", "unknown option '--bogus' (see --help)"},
        {{"--record", "a.replay", "--replay", "b.replay"}, 2, "", "options --record and --replay cannot"},
        {{"--benchmark-frames", "0"}, 2, "", "option --benchmark-frames needs"},
        {{"--windowed=yes"}, 2, "", "option --windowed takes no value"},
        {{"--record", missing + "/game.replay"}, 1, "", "'" + missing + "/game.replay' for writing"},
        {{"--record", folder_.string()}, 1, "", "it is a directory"},
        {{"--replay", missing + ".replay"}, 1, "", missing + ".replay"},
        {{"--data", missing, "--no-sound"}, 1, "Exception caught: Could not open '" + missing + "/resource.dat'", ""},
    };
    runCases(cases);
}

// What comes from outside (an option, a folder's name) is repeated with its
// control bytes shown, never sent to the terminal as they are.
TEST_F(ExitStatusTest, ControlBytesFromOutsideAreShownEscaped)
{
    const std::string folder = (folder_ / "no\x1b]0;X\x07").string();
    const std::string shown = (folder_ / "no\\x1b]0;X\\x07").string();
    runCases({
        {{"--name=\x1b]0;X\x07"}, 2, "", "unknown option '--name=\\x1b]0;X\\x07' (see --help)\n"},
        {{"--data", folder, "--no-sound"}, 1, "Exception caught: Could not open '" + shown + "/resource.dat'", ""},
        {{"--replay", folder}, 1, "", "Could not open '" + shown + "' for reading"},
    });
}

// Start-up finds every picture the game needs, so a missing sheet stops it
// before the menu with the file named, not at the first shot.
TEST_F(ExitStatusTest, AMissingPictureEndsTheStartWithOne)
{
    const fs::path data = folder_ / "data";
    fs::copy(KORVANE_TEST_DATA_DIR, data, fs::copy_options::recursive);
    fs::remove(data / "textures" / "sprites.png");
    runCases({
        {{"--benchmark-frames", "1", "--no-sound", "--data", data.string()},
         1,
         "Exception caught: Could not open '" + (data / "textures" / "sprites.png").string() +
             "' for reading: No such file or directory",
         ""},
    });
}

// Memory that runs out is a fatal error like any other, not an abort.
TEST_F(ExitStatusTest, TooLittleMemoryEndsTheStartWithOne)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer maps its shadow memory at start: no game of this build starts under a limit";
#endif
    const fs::path replay = folder_ / "long.replay";
    std::ofstream(replay).close();
    fs::resize_file(replay, 200u << 20); // below the limit for a recording, sparse
    GameRun game(folder_ / "memory", {"--replay", replay.string()}, {}, 64u << 20);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.exitCode(), 1) << game.output() << game.errors();
    EXPECT_EQ(game.output() + game.errors(), "Exception caught: out of memory\n");
}

void ExitStatusTest::runCases(const std::vector<Case>& cases)
{
    int run = 0;
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.arguments)
            shown += word + " ";
        SCOPED_TRACE(shown);
        GameRun game(folder_ / ("run" + std::to_string(++run)), c.arguments);
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.exitCode(), c.code) << game.output() << game.errors();
        if (c.output.empty())
            EXPECT_EQ(game.output().find("Exception caught"), std::string::npos) << game.output();
        else if (c.output.back() == '\n')
            EXPECT_EQ(game.output(), c.output);
        else
            EXPECT_NE(game.output().find(c.output), std::string::npos) << game.output();
        if (c.errors.empty())
            EXPECT_EQ(game.errors(), "");
        else
            EXPECT_NE(game.errors().find(c.errors), std::string::npos) << game.errors();
        for (const std::string& text : {game.output(), game.errors()})
            EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char b) { return b != '\n' && (b & 0xe0) == 0; }), 0)
                << "a control byte on the terminal: " << text;
    }
}

// --record plays a game and writes the file once it has ended (here by
// SIGTERM, as when the window is closed): 0 when the file was written, 1
// when its folder went away during the game and the recording was lost.
TEST_F(ExitStatusTest, ARecordingThatCouldNotBeSavedAtTheEndExitsWithOne)
{
    for (bool folderKept : {true, false}) {
        SCOPED_TRACE(folderKept ? "folder kept" : "folder removed");
        const fs::path records = folder_ / (folderKept ? "kept" : "removed");
        fs::create_directories(records);
        const fs::path file = records / "game.replay";
        GameRun game(folder_ / (folderKept ? "run-kept" : "run-removed"), {"--record", file.string(), "--windowed"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForSound()) << "the game did not get to its first frame: " << game.output()
                                         << game.errors();
        if (!folderKept)
            fs::remove_all(records);
        game.terminate();
        if (folderKept) {
            EXPECT_EQ(game.exitCode(), 0) << game.output() << game.errors();
            EXPECT_NE(game.output().find("frames into " + file.string()), std::string::npos) << game.output();
            EXPECT_GT(fs::file_size(file), 0u);
            EXPECT_EQ(game.errors(), "");
        } else {
            EXPECT_EQ(game.exitCode(), 1) << game.output() << game.errors();
            EXPECT_NE(game.errors().find("Could not save the recording: "), std::string::npos) << game.errors();
            EXPECT_NE(game.errors().find(file.string()), std::string::npos) << game.errors();
            EXPECT_FALSE(fs::exists(records));
        }
    }
}

// Without a display, and with no video driver asked for, SDL would fall back
// to one that draws into memory and the game would run on unseen for ever:
// instead it says so in one line and exits with 1.
TEST_F(ExitStatusTest, NoDisplayIsOneLineAndExitStatusOne)
{
    const std::vector<std::string> noDriver = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    const struct Case {
        const char* name;
        std::string display; // empty: unset
    } cases[] = {{"DISPLAY unset", ""}, {"DISPLAY naming nothing", ":2047"}};
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> changes = noDriver;
        changes.push_back(c.display.empty() ? "DISPLAY" : "DISPLAY=" + c.display);
        GameRun game(folder_ / ("run" + std::to_string(++run)), {"--no-sound"}, changes);
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.exitCode(), 1) << game.output() << game.errors();
        const std::string errors = game.errors();
        const size_t line = errors.find("no display: ");
        ASSERT_NE(line, std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n', line), errors.size() - 1) << "one line, the last: " << errors;
        EXPECT_EQ(game.output().find("Exception caught"), std::string::npos) << game.output();
    }
}

namespace {

void putU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// CRC-32 as zip has it, as the replay file ends with.
uint32_t crc32(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A first-version replay, written byte by byte as any recording of this
// build's key list would be, of frames without keys.
std::vector<uint8_t> replayOfFrames(const std::vector<uint32_t>& lengths, uint32_t keyCount)
{
    const size_t heldBytes = (keyCount + 7) / 8;
    std::vector<uint8_t> bytes = {'K', 'O', 'R', 'V', 'R', 'P', 'L', 'Y'};
    putU32(bytes, 1);
    putU32(bytes, keyCount);
    putU32(bytes, 7);    // seed
    putU32(bytes, 1000); // start clock
    putU32(bytes, uint32_t(lengths.size()));
    putU32(bytes, uint32_t(lengths.size() * (4 + heldBytes + 4)));
    for (uint32_t length : lengths) {
        putU32(bytes, length);
        bytes.insert(bytes.end(), heldBytes, 0);
        putU32(bytes, 0);
    }
    putU32(bytes, crc32(bytes));
    return bytes;
}

} // namespace

// A replay's frames may each last a minute; SIGTERM in the middle of one ends
// the game at once (well within half a frame) with 0, as closing the window
// does, and a frame longer than any recording holds is refused by name.
TEST_F(ExitStatusTest, ALongReplayFrameNeverHoldsTheGameAndAnEndlessOneIsRefused)
{
    // The key count of this build, from a recording it made.
    const fs::path stored = fs::path(KORVANE_TEST_SOURCE_DATA_DIR) / "replays" / "lose-all-ships.replay";
    std::ifstream in(stored, std::ios::binary);
    std::vector<uint8_t> head(16);
    in.read(reinterpret_cast<char*>(head.data()), 16);
    const uint32_t keys = uint32_t(head[12]) | uint32_t(head[13]) << 8 | uint32_t(head[14]) << 16 |
                          uint32_t(head[15]) << 24;

    const auto writeReplay = [&](const fs::path& path, const std::vector<uint32_t>& lengths) {
        const std::vector<uint8_t> bytes = replayOfFrames(lengths, keys);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    const fs::path endless = folder_ / "endless.replay";
    writeReplay(endless, {10, 10, 0xFFFFFFFFu});
    GameRun refused(folder_ / "run-endless", {"--replay", endless.string(), "--no-sound"});
    EXPECT_EQ(refused.exitCode(), 1) << refused.output() << refused.errors();
    EXPECT_NE(refused.errors().find(endless.string() + ": frame 2 lasts 4294967295 ms"), std::string::npos)
        << refused.errors();

    const fs::path slow = folder_ / "slow.replay";
    writeReplay(slow, {10, 60000, 60000, 60000});
    GameRun game(folder_ / "run-slow", {"--replay", slow.string(), "--windowed"});
    ASSERT_TRUE(game.waitForSound()) << game.output() << game.errors();
    game.terminate();
    EXPECT_EQ(game.exitCode(std::chrono::seconds(30)), 0)
        << "still asleep in a frame: " << game.output() << game.errors();
}

// A start clears what saves of the table and the settings that were killed
// left behind, and nothing of the player's beside them.
TEST_F(ExitStatusTest, AStartClearsWhatKilledSavesLeftAndNothingElse)
{
    const fs::path run = folder_ / "run";
    const fs::path settings = run / "config" / "korvane";
    fs::create_directories(settings);
    const std::vector<fs::path> left = {run / ".highscores.dat.korvane-tmp-Ab12Cd",
                                        settings / ".settings.toml.korvane-tmp-Ef34Gh"};
    const std::vector<fs::path> kept = {run / "highscores.dat.backup", settings / "settings.toml.backup"};
    for (const std::vector<fs::path>* files : {&left, &kept})
        for (const fs::path& file : *files)
            std::ofstream(file) << "x";
    GameRun game(run, {"--benchmark-frames", "1", "--no-sound"});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.exitCode(), 0) << game.output() << game.errors();
    for (const fs::path& file : left)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept)
        EXPECT_EQ(readText(file), "x") << file;
}

namespace {

// What the stored outcome of a recording says, by its key.
std::string storedOutcome(const std::string& recording, const std::string& key)
{
    std::ifstream in(fs::path(KORVANE_TEST_SOURCE_DATA_DIR) / "replays" / (recording + ".outcome"));
    const std::string prefix = key + " = ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "no " + key + " stored for " + recording;
}

std::string storedRecording(const std::string& name)
{
    return (fs::path(KORVANE_TEST_SOURCE_DATA_DIR) / "replays" / (name + ".replay")).string();
}

} // namespace

// A headless replay prints its one line and nothing else, for a game and for
// a duel alike, and exits with 0; a damaged duel is refused in one line that
// names the file, with 1.
TEST_F(ExitStatusTest, AHeadlessReplayPrintsItsOneLine)
{
    runCases({
        {{"--replay", storedRecording("lose-all-ships"), "--headless"}, 0, "score 0 level 1\n", ""},
        {{"--headless", "--replay", storedRecording("clear-level-enter-name")}, 0, "score 12500 level 2\n", ""},
        {{"--replay", storedRecording("computer-duel"), "--headless"},
         0,
         storedOutcome("computer-duel", "line") + "\n",
         ""},
        {{"--replay", storedRecording("practice-duel"), "--headless", "--no-sound"},
         0,
         storedOutcome("practice-duel", "line") + "\n",
         ""},
    });
    EXPECT_EQ(storedOutcome("computer-duel", "line").rfind("result 2 ", 0), 0u);

    std::ifstream in(storedRecording("practice-duel"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes[bytes.size() / 2] ^= 0x10;
    const fs::path damaged = folder_ / "damaged duel.replay";
    std::ofstream(damaged, std::ios::binary) << bytes;
    GameRun refused(folder_ / "run-damaged", {"--replay", damaged.string(), "--headless"});
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_EQ(refused.output(), "");
    EXPECT_EQ(refused.errors(), std::string(KORVANE_GAME_BINARY) + ": " + damaged.string() +
                                    ": damaged: the checksum does not match the contents\n");
}

// A computer duel recorded headless replays headless to the line it printed.
TEST_F(ExitStatusTest, AComputerDuelRecordedHeadlessReplaysToItsLine)
{
    const fs::path file = folder_ / "duel.replay";
    GameRun recorded(folder_ / "run-record", {"--bot-duel", "normal:hard", "--seed", "21", "--frag-limit", "2",
                                              "--headless", "--record", file.string()});
    ASSERT_EQ(recorded.exitCode(), 0) << recorded.output() << recorded.errors();
    const std::string output = recorded.output();
    const std::string line = output.substr(0, output.find('\n') + 1);
    EXPECT_EQ(line.rfind("result ", 0), 0u) << output;
    EXPECT_NE(output.find("\nRecorded "), std::string::npos) << output;
    EXPECT_EQ(output.substr(output.size() - file.string().size() - 1), file.string() + "\n") << output;

    GameRun replayed(folder_ / "run-replay", {"--replay", file.string(), "--headless"});
    EXPECT_EQ(replayed.exitCode(), 0) << replayed.errors();
    EXPECT_EQ(replayed.output(), line);
    EXPECT_EQ(replayed.errors(), "");
}
