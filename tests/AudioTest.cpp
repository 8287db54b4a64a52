#include <SDL_mixer.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Runner.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "duel/DuelGame.h"
#include "game/SinglePlayerGame.h"
#include "menus/MainMenu.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Keyboard.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"
#include "support/HangGuard.h"

using platform::Audio;
using platform::Key;
using platform::Keyboard;
using platform::Music;
using platform::Sound;
using testing_support::testMenuPictures;

namespace {

const std::string soundFolder = KORVANE_TEST_DATA_DIR "/sounds";

std::vector<Sound> allSounds()
{
    std::vector<Sound> sounds;
    for (int i = 0; i < static_cast<int>(Sound::COUNT); ++i)
        sounds.push_back(static_cast<Sound>(i));
    return sounds;
}

bool loops(Sound sound) { return sound == Sound::Thrust || sound == Sound::UfoHum; }

const Music allPieces[] = {Music::Menu, Music::EarlyLevels, Music::LaterLevels, Music::Duel};

constexpr int rate = 22050; // of the device and of every file

// A piece of music as the mixer decodes it, while the audio is open (at
// 22,050 Hz, in stereo): one channel of it, the music being mono.
std::vector<int16_t> decodedPiece(Music piece)
{
    const std::string path = soundFolder + "/" + Audio::fileName(piece);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        ADD_FAILURE() << path << ": " << Mix_GetError();
        return {};
    }
    int channels = 0;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    const size_t frameCount = chunk->alen / (sizeof(int16_t) * size_t(channels));
    const int16_t* frames = reinterpret_cast<const int16_t*>(chunk->abuf);
    std::vector<int16_t> left(frameCount);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = frames[size_t(channels) * i];
    Mix_FreeChunk(chunk);
    return left;
}

// Every case runs on the dummy audio driver and leaves the audio closed.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    void TearDown() override
    {
        Audio::close();
        Keyboard::stopTextInput();
        Keyboard::releaseAll();
    }

    // Opens the audio and returns what it printed on the console.
    static std::string openCapturingConsole(const std::string& folder, bool enabled)
    {
        testing::internal::CaptureStdout();
        Audio::open(folder, enabled);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(AudioTest, OpensTheDummyDeviceAndPlaysEverySound)
{
    EXPECT_EQ(openCapturingConsole(soundFolder, true), "");
    ASSERT_TRUE(Audio::isOpen());
    EXPECT_EQ(Audio::loadedCount(), static_cast<int>(Sound::COUNT));
    // More one-shots than channels: the oldest gives way, every one is heard.
    for (Sound sound : allSounds()) {
        if (loops(sound)) {
            Audio::loop(sound, true);
            EXPECT_TRUE(Audio::isLooping(sound)) << Audio::fileName(sound);
        } else {
            EXPECT_TRUE(Audio::play(sound)) << Audio::fileName(sound);
        }
    }
    Audio::stopLoops();
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));
    EXPECT_FALSE(Audio::isLooping(Sound::UfoHum));
    Audio::close();
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_FALSE(Audio::play(Sound::Shot));
}

// The program's end stops every sound at once but leaves the device for the
// process's end to close: closing it would keep the exit waiting.
TEST_F(AudioTest, StoppingForTheExitSilencesEverythingAndLeavesTheDeviceOpen)
{
    Audio::open(soundFolder, true);
    ASSERT_TRUE(Audio::isOpen());
    Audio::loop(Sound::Thrust, true);
    Audio::play(Sound::Shot);
    Audio::playMusic(Music::Menu);
    ASSERT_TRUE(Audio::isLooping(Sound::Thrust));
    ASSERT_EQ(Audio::music(), Music::Menu);

    Audio::stopForExit();
    EXPECT_TRUE(Audio::isOpen());
    EXPECT_EQ(Mix_Playing(-1), 0) << "a sound still sounds";
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));
    EXPECT_EQ(Audio::music(), Music::Silence);
    // The M key is no longer heard: nothing would bring the music back.
    Keyboard::press(Key::M, -1);
    EXPECT_FALSE(Audio::isMuted());
}

TEST_F(AudioTest, MissingSoundsLeaveTheGameSilentWithOneConsoleLine)
{
    std::string printed;
    ASSERT_NO_THROW(printed = openCapturingConsole("/nonexistent/korvane/sounds", true));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("/nonexistent/korvane/sounds/"), std::string::npos) << printed;
    EXPECT_EQ(Audio::loadedCount(), 0);
    for (Sound sound : allSounds()) {
        EXPECT_FALSE(Audio::play(sound));
        Audio::loop(sound, true);
        EXPECT_FALSE(Audio::isLooping(sound));
    }
}

TEST_F(AudioTest, ABrokenOrMissingFileSilencesOnlyThatSound)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korvane-sounds-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (Sound sound : allSounds())
        fs::copy_file(fs::path(soundFolder) / Audio::fileName(sound), folder / Audio::fileName(sound),
                      fs::copy_options::overwrite_existing);
    std::ofstream(folder / "shot.wav", std::ios::trunc) << "RIFF, but no wave in it";
    fs::remove(folder / "ufo_hum.wav");

    const std::string printed = openCapturingConsole(folder.string(), true);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("2 of " + std::to_string(int(Sound::COUNT))), std::string::npos) << printed;
    EXPECT_EQ(Audio::loadedCount(), static_cast<int>(Sound::COUNT) - 2);
    EXPECT_FALSE(Audio::play(Sound::Shot));
    EXPECT_TRUE(Audio::play(Sound::CannonVolley));
    Audio::loop(Sound::UfoHum, true);
    Audio::loop(Sound::Thrust, true);
    EXPECT_FALSE(Audio::isLooping(Sound::UfoHum));
    EXPECT_TRUE(Audio::isLooping(Sound::Thrust));
    Audio::close();
    fs::remove_all(folder);
}

// The music is a garnish on the garnish: a piece that is missing or no Ogg
// file at all is silence, the effects play on, and nothing is said.
TEST_F(AudioTest, AMissingOrBrokenPieceOfMusicIsSilenceWithoutAWord)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korvane-music-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (Sound sound : allSounds())
        fs::copy_file(fs::path(soundFolder) / Audio::fileName(sound), folder / Audio::fileName(sound));
    // The later levels' piece is there, the early one missing, the menu's
    // broken and the duel's a FIFO, which must not hold the start up.
    fs::copy_file(fs::path(soundFolder) / Audio::fileName(Music::LaterLevels),
                  folder / Audio::fileName(Music::LaterLevels));
    std::ofstream(folder / Audio::fileName(Music::Menu)) << "OggS, but no Vorbis in it";
    ASSERT_EQ(mkfifo((folder / Audio::fileName(Music::Duel)).c_str(), 0644), 0);

    const testing_support::HangGuard guard;
    EXPECT_EQ(openCapturingConsole(folder.string(), true), "");
    EXPECT_EQ(Audio::loadedCount(), static_cast<int>(Sound::COUNT));
    EXPECT_EQ(Audio::loadedMusicCount(), 1);
    Audio::playMusic(Music::EarlyLevels);
    EXPECT_EQ(Audio::music(), Music::Silence);
    Audio::playMusic(Music::Menu);
    EXPECT_EQ(Audio::music(), Music::Silence);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "nothing else plays in its place";
    EXPECT_TRUE(Audio::play(Sound::MenuMove));
    Audio::playMusic(Music::Duel);
    EXPECT_EQ(Audio::music(), Music::Silence);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "nothing else plays in its place";
    Audio::playMusic(Music::LaterLevels);
    EXPECT_EQ(Audio::music(), Music::LaterLevels);
    Audio::playMusic(Music::Silence);
    EXPECT_EQ(Audio::music(), Music::Silence);
    Audio::close();
    fs::remove_all(folder);
}

// The mixer would play a file cut short as whatever is left, often silence;
// it is named with the reason, like a missing file or a folder in its place.
TEST_F(AudioTest, EachUnusableSoundFileIsNamedWithTheReason)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korvane-sounds-" + std::to_string(getpid()));
    const fs::path shot = folder / "shot.wav";
    auto cutShort = [&shot] {
        const uintmax_t size = fs::file_size(shot);
        fs::resize_file(shot, size / 2);
        return "cut short: " + std::to_string(size / 2) + " of " + std::to_string(size) + " bytes";
    };
    struct Case {
        const char* what;
        std::function<std::string()> spoil; // returns the reason the line must give
    } cases[] = {
        {"cut short", cutShort},
        {"missing", [&shot] { return fs::remove(shot), std::string("No such file or directory"); }},
        {"a folder",
         [&shot] { return fs::remove(shot), fs::create_directory(shot), std::string("it is a directory"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (Sound sound : allSounds())
            fs::copy_file(fs::path(soundFolder) / Audio::fileName(sound), folder / Audio::fileName(sound));
        const std::string reason = c.spoil();
        const std::string printed = openCapturingConsole(folder.string(), true);
        EXPECT_NE(printed.find("1 of " + std::to_string(allSounds().size())), std::string::npos) << printed;
        EXPECT_NE(printed.find("'" + shot.string() + "'"), std::string::npos) << printed;
        EXPECT_NE(printed.find(reason), std::string::npos) << printed;
        EXPECT_FALSE(Audio::play(Sound::Shot));
        EXPECT_TRUE(Audio::play(Sound::CannonVolley));
        Audio::close();
    }
    fs::remove_all(folder);
}

TEST_F(AudioTest, NoSoundOpensNothingAndSaysNothing)
{
    EXPECT_EQ(openCapturingConsole(soundFolder, false), "");
    EXPECT_FALSE(Audio::isOpen());
    EXPECT_FALSE(Audio::play(Sound::Shot));
    Audio::loop(Sound::Thrust, true);
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));
}

// The volume is chosen while the device may be closed (at start-up, or with
// the sound off); every channel plays at it once the device opens, and at
// each later choice. The mixer's full volume is 128.
TEST_F(AudioTest, EveryChannelPlaysAtTheVolumeChosenBeforeOrAfterTheDeviceOpened)
{
    const auto channelVolumes = [] {
        std::vector<int> volumes;
        for (int channel = 0; channel < Audio::channelCount; ++channel)
            volumes.push_back(Audio::channelVolume(channel));
        return volumes;
    };
    const auto all = [](int mixerVolume) { return std::vector<int>(Audio::channelCount, mixerVolume); };
    const struct Case {
        int chosen;
        int percent; // what volume() then says
        int mixer;   // what each channel plays at
    } cases[] = {{30, 30, 38}, {0, 0, 0}, {100, 100, 128}, {75, 75, 96}, {150, 100, 128}, {-5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Audio::close();
        Audio::setVolume(c.chosen == 30 ? 100 : 30); // something else before
        Audio::setVolume(c.chosen);
        EXPECT_EQ(Audio::volume(), c.percent);
        EXPECT_EQ(channelVolumes(), all(0)) << "closed";
        Audio::open(soundFolder, true);
        ASSERT_TRUE(Audio::isOpen());
        EXPECT_EQ(Audio::volume(), c.percent);
        EXPECT_EQ(channelVolumes(), all(c.mixer)) << "chosen before the device opened";
        Audio::setVolume(c.chosen == 30 ? 100 : 30);
        Audio::setVolume(c.chosen);
        EXPECT_EQ(channelVolumes(), all(c.mixer)) << "chosen while open";
    }
}

TEST_F(AudioTest, MuteStopsLoopsAndUnmuteResumesTheOnesStillAskedFor)
{
    Audio::open(soundFolder, true);
    Audio::loop(Sound::Thrust, true);
    Audio::loop(Sound::UfoHum, true);
    Audio::toggleMute();
    EXPECT_TRUE(Audio::isMuted());
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));
    EXPECT_FALSE(Audio::isLooping(Sound::UfoHum));
    EXPECT_FALSE(Audio::play(Sound::Shot));
    // Asked for while muted: remembered, not played.
    Audio::loop(Sound::UfoHum, false);
    Audio::toggleMute();
    EXPECT_FALSE(Audio::isMuted());
    EXPECT_TRUE(Audio::isLooping(Sound::Thrust));
    EXPECT_FALSE(Audio::isLooping(Sound::UfoHum));
    EXPECT_TRUE(Audio::play(Sound::Shot));
}

TEST_F(AudioTest, TheMKeyTogglesMuteButNotWhileTextIsTyped)
{
    Audio::open(soundFolder, true);
    Keyboard::press(Key::M, -1);
    EXPECT_TRUE(Audio::isMuted());
    Keyboard::press(Key::M, -1);
    EXPECT_FALSE(Audio::isMuted());
    Keyboard::press(Key::N, -1);
    EXPECT_FALSE(Audio::isMuted());

    Keyboard::startTextInput();
    Keyboard::press(Key::M, -1);
    Keyboard::press(Key::M, 'm');
    EXPECT_FALSE(Audio::isMuted());
    Keyboard::stopTextInput();

    Audio::close();
    Keyboard::press(Key::M, -1);
    EXPECT_FALSE(Audio::isMuted());
}

// The session's loops follow the ship's thrust and the UFO's flight frame by
// frame, fall silent during a pause and stop with the game.
TEST_F(AudioTest, SessionLoopsFollowThrustAndUfoFlight)
{
    Audio::open(soundFolder, true);
    gameRandom::seed(77);
    platform::Clock::set(400000);
    auto game = std::make_unique<SinglePlayerGame>(platform::Clock::now());
    // As the runner does: the frame, then the sounds it asked for.
    auto frame = [&] {
        platform::Clock::advance(10);
        game->advanceFrame(testing_support::currentFrame(10));
        deliverSounds();
    };
    frame();
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));

    Keyboard::setDown(Key::Up, true);
    frame();
    EXPECT_TRUE(Audio::isLooping(Sound::Thrust));
    game->paused = true;
    frame();
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));
    game->paused = false;
    frame();
    EXPECT_TRUE(Audio::isLooping(Sound::Thrust));
    Keyboard::setDown(Key::Up, false);
    frame();
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));

    game->session.ufo.launch();
    frame();
    EXPECT_TRUE(Audio::isLooping(Sound::UfoHum));
    Keyboard::setDown(Key::Up, true);
    frame();
    game.reset();
    deliverSounds();
    EXPECT_FALSE(Audio::isLooping(Sound::Thrust));
    EXPECT_FALSE(Audio::isLooping(Sound::UfoHum));
}

// One generated sound file, read as the bytes on disk.
struct WavFile {
    std::vector<uint8_t> bytes;

    explicit WavFile(Sound sound)
        : bytes(platform::readFile(soundFolder + "/" + Audio::fileName(sound), platform::readLimit::sound))
    {
    }

    uint32_t u32(size_t at) const
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
    uint16_t u16(size_t at) const { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
    std::string tag(size_t at) const { return std::string(bytes.begin() + at, bytes.begin() + at + 4); }
    std::vector<int16_t> samples() const
    {
        std::vector<int16_t> out((bytes.size() - 44) / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int16_t>(u16(44 + 2 * i));
        return out;
    }
};

TEST(AudioFilesTest, EveryGeneratedSoundIsA16BitMonoPcmWav)
{
    for (Sound sound : allSounds()) {
        SCOPED_TRACE(Audio::fileName(sound));
        WavFile wav(sound);
        ASSERT_GT(wav.bytes.size(), 44u);
        EXPECT_EQ(wav.tag(0), "RIFF");
        EXPECT_EQ(wav.u32(4), wav.bytes.size() - 8);
        EXPECT_EQ(wav.tag(8), "WAVE");
        EXPECT_EQ(wav.tag(12), "fmt ");
        EXPECT_EQ(wav.u32(16), 16u);
        EXPECT_EQ(wav.u16(20), 1u); // integer PCM
        EXPECT_EQ(wav.u16(22), 1u); // mono
        const uint32_t rate = wav.u32(24);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
        EXPECT_EQ(wav.u32(28), rate * 2);
        EXPECT_EQ(wav.u16(32), 2u);
        EXPECT_EQ(wav.u16(34), 16u);
        EXPECT_EQ(wav.tag(36), "data");
        EXPECT_EQ(wav.u32(40), wav.bytes.size() - 44);
    }
}

// Loud enough to hear, never clipped, and mixed with headroom; one-shots start
// and end at rest (no click), and a loop's end runs into its start no more
// abruptly than any two neighbouring samples inside it.
TEST(AudioFilesTest, SoundsAreAudibleUnclippedAndClickFree)
{
    for (Sound sound : allSounds()) {
        SCOPED_TRACE(Audio::fileName(sound));
        const std::vector<int16_t> samples = WavFile(sound).samples();
        ASSERT_GT(samples.size(), 1000u);
        int peak = 0, largestStep = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            peak = std::max(peak, std::abs(int(samples[i])));
            if (i > 0)
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        }
        EXPECT_GT(peak, 32767 / 20);
        EXPECT_LT(peak, 32767 * 3 / 4);
        if (loops(sound)) {
            EXPECT_LE(std::abs(samples.back() - samples.front()), largestStep);
        } else {
            EXPECT_LT(std::abs(int(samples.front())), 64);
            EXPECT_LT(std::abs(int(samples.back())), 64);
        }
    }
}

// The soundtrack is small in the package, each piece lasts long enough not
// to tire, and it loops: its end runs into its start as smoothly as any two
// neighbouring samples inside it do, with no offset to step over.
TEST(AudioFilesTest, EveryPieceOfMusicLoopsWithoutAClick)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio::open(soundFolder, true);
    ASSERT_TRUE(Audio::isOpen());
    EXPECT_EQ(Audio::loadedMusicCount(), static_cast<int>(std::size(allPieces)));
    uintmax_t bytes = 0;
    for (Music piece : allPieces) {
        SCOPED_TRACE(Audio::fileName(piece));
        bytes += std::filesystem::file_size(soundFolder + "/" + Audio::fileName(piece));
        const std::vector<int16_t> samples = decodedPiece(piece);
        ASSERT_GT(samples.size(), size_t(20 * rate));
        EXPECT_LT(samples.size(), size_t(40 * rate));
        double sum = 0, squares = 0;
        int peak = 0;
        for (int16_t sample : samples) {
            sum += sample;
            squares += double(sample) * sample;
            peak = std::max(peak, std::abs(int(sample)));
        }
        EXPECT_GT(peak, 32767 / 5);
        EXPECT_LT(peak, 32767 * 3 / 4);
        EXPECT_GT(std::sqrt(squares / double(samples.size())), 32767 / 40) << "loud enough to hear";
        EXPECT_LT(std::fabs(sum / double(samples.size())), 16.0) << "no offset";
        // The steps on either side of the seam, as the piece plays again.
        const int seam = std::abs(samples.front() - samples.back());
        const int before = std::abs(samples[samples.size() - 1] - samples[samples.size() - 2]);
        const int after = std::abs(samples[1] - samples[0]);
        EXPECT_LE(seam, 2 * std::max(before, after) + 48) << before << " " << after;
    }
    EXPECT_LT(bytes, uintmax_t(1024 * 1024)) << "the whole soundtrack";
    Audio::close();
}

// The music as the player hears it: the device's mixed output, written to a
// file by SDL's disk driver as fast as the mixer can go, so that half a
// minute of it takes a moment.
class MixedOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::temp_directory_path() / ("korvane-mix-" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        sounds::playMusic(Music::Silence);
    }

    void TearDown() override
    {
        Audio::close();
        Audio::setMusicVolume(Audio::maxVolume);
        sounds::playMusic(Music::Silence);
        Keyboard::releaseAll();
        std::filesystem::remove(path_);
    }

    // The bytes of one frame of output (a sample for each of the device's
    // channels), as the open device has it; the last one seen once it closes.
    size_t frameBytes() const
    {
        int channels = 0;
        if (Mix_QuerySpec(nullptr, nullptr, &channels) != 0)
            channels_ = size_t(channels);
        return sizeof(int16_t) * channels_;
    }

    // The frames written so far.
    size_t framesWritten() const
    {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path_, error);
        return error ? 0 : size_t(size / frameBytes());
    }

    // Waits until the output holds this many frames; false when it does not
    // within a limit that only a stuck device reaches.
    bool waitForFrames(size_t frames) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (framesWritten() < frames) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The left channel of everything written, once the device is closed.
    std::vector<int16_t> leftChannel() const
    {
        const std::vector<uint8_t> bytes = platform::readFile(path_.string(), 256 * platform::readLimit::MiB);
        const size_t step = frameBytes();
        std::vector<int16_t> left(bytes.size() / step);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = static_cast<int16_t>(bytes[step * i] | bytes[step * i + 1] << 8);
        return left;
    }

    // Where the first sound is, after the silence the device wrote before the
    // music began; the size of the output when there is none.
    static size_t onset(const std::vector<int16_t>& output)
    {
        return size_t(std::find_if(output.begin(), output.end(), [](int16_t s) { return s != 0; }) - output.begin());
    }

    std::filesystem::path path_;
    mutable size_t channels_ = 2;
};

struct Fit {
    double correlation = 0; // of the output with the piece, at the best lag
    double gain = 0;        // the output over the piece there
};

// How well a stretch of output matches the piece from `from` on, allowing
// for the few samples the fade-in leaves silent at the start.
Fit fit(const std::vector<int16_t>& output, size_t outputFrom, const std::vector<int16_t>& piece, size_t from,
        size_t length)
{
    Fit best;
    for (size_t lag = 0; lag < 400 && outputFrom + lag + length <= output.size(); ++lag) {
        double cross = 0, outSquares = 0, pieceSquares = 0;
        for (size_t i = 0; i < length; ++i) {
            const double o = output[outputFrom + lag + i], p = piece[from + i];
            cross += o * p;
            outSquares += o * o;
            pieceSquares += p * p;
        }
        const double correlation = outSquares > 0 ? cross / std::sqrt(outSquares * pieceSquares) : 0;
        if (correlation > best.correlation)
            best = {correlation, cross / pieceSquares};
    }
    return best;
}

// Each mode asks for its piece, which is heard at the music volume chosen:
// the output is the piece itself, scaled by the volume (the mixer's full
// volume is 128, so 60 % plays at 76/128), and at 0 it is silence.
TEST_F(MixedOutputTest, EveryModePlaysItsPieceAtTheMusicVolume)
{
    gameRandom::seed(11);
    platform::Clock::set(500000);
    const struct Case {
        const char* mode;
        std::function<std::unique_ptr<Mode>()> start;
        Music piece;
        int volume;
        double gain;
    } cases[] = {
        {"menu", [] { return std::make_unique<MainMenu>(platform::Clock::now(), testMenuPictures()); }, Music::Menu,
         100, 1.0},
        {"menu", [] { return std::make_unique<MainMenu>(platform::Clock::now(), testMenuPictures()); }, Music::Menu, 50,
         64.0 / 128},
        {"level 1", [] { return std::make_unique<SinglePlayerGame>(platform::Clock::now()); }, Music::EarlyLevels, 60,
         76.0 / 128},
        {"level 3",
         [] {
             auto game = std::make_unique<SinglePlayerGame>(platform::Clock::now());
             game->session.level = 3;
             return game;
         },
         Music::EarlyLevels, 100, 1.0},
        {"level 4",
         [] {
             auto game = std::make_unique<SinglePlayerGame>(platform::Clock::now());
             game->session.level = 4;
             return game;
         },
         Music::LaterLevels, 100, 1.0},
        {"duel", [] { return std::make_unique<DuelGame>(platform::Clock::now()); }, Music::Duel, 30, 38.0 / 128},
        {"duel", [] { return std::make_unique<DuelGame>(platform::Clock::now()); }, Music::Duel, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.volume));
        std::filesystem::remove(path_);
        Audio::setMusicVolume(c.volume);
        Audio::open(soundFolder, true);
        ASSERT_TRUE(Audio::isOpen());
        const std::vector<int16_t> piece = decodedPiece(c.piece);
        ASSERT_FALSE(piece.empty());
        {
            std::unique_ptr<Mode> mode = c.start();
            platform::Clock::advance(10);
            mode->frame(testing_support::currentFrame(10));
            deliverSounds();
        }
        EXPECT_EQ(sounds::music(), c.piece);
        EXPECT_EQ(Audio::music(), c.piece);
        // From the second second on, past the fade-in.
        const size_t start = framesWritten() + rate, length = 2 * rate;
        ASSERT_TRUE(waitForFrames(start + length + rate));
        Audio::close();
        const std::vector<int16_t> output = leftChannel();
        const size_t begun = onset(output);
        if (c.volume == 0) {
            EXPECT_EQ(begun, output.size()) << "silence throughout";
            continue;
        }
        ASSERT_LT(begun + rate + length + 400, output.size());
        const Fit found = fit(output, begun + rate - 200, piece, rate, length);
        EXPECT_GT(found.correlation, 0.99);
        EXPECT_NEAR(found.gain, c.gain, 0.02);
    }
}

// Past the piece's end the output runs on into the piece again, sample for
// sample as it began.
TEST_F(MixedOutputTest, TheMusicLoopsOnPastTheEndOfThePiece)
{
    for (Music piece : allPieces) {
        SCOPED_TRACE(Audio::fileName(piece));
        std::filesystem::remove(path_);
        Audio::open(soundFolder, true);
        const std::vector<int16_t> decoded = decodedPiece(piece);
        ASSERT_FALSE(decoded.empty());
        Audio::playMusic(piece);
        ASSERT_EQ(Audio::music(), piece);
        ASSERT_TRUE(waitForFrames(framesWritten() + decoded.size() + 4 * rate));
        Audio::close();
        const std::vector<int16_t> output = leftChannel();
        const size_t begun = onset(output);
        ASSERT_LT(begun + decoded.size() + 3 * rate, output.size());
        int largestDifference = 0;
        for (size_t i = rate; i < 3 * size_t(rate); ++i)
            largestDifference = std::max(largestDifference,
                                         std::abs(output[begun + i] - output[begun + decoded.size() + i]));
        EXPECT_LE(largestDifference, 1);
        const Fit again = fit(output, begun + decoded.size() + rate - 200, decoded, rate, rate);
        EXPECT_GT(again.correlation, 0.99);
    }
}

// M silences the music with the effects, and brings both back.
TEST_F(MixedOutputTest, MMutesTheMusicWithTheEffectsAndUnmutesBoth)
{
    Audio::open(soundFolder, true);
    Audio::playMusic(Music::Menu);
    ASSERT_TRUE(waitForFrames(framesWritten() + rate));
    Keyboard::press(Key::M, -1);
    ASSERT_TRUE(Audio::isMuted());
    EXPECT_EQ(Audio::music(), Music::Silence);
    EXPECT_FALSE(Audio::play(Sound::Shot));
    // What the device had mixed but not yet written when M came may follow.
    const size_t muted = framesWritten() + 4096;
    ASSERT_TRUE(waitForFrames(muted + rate));
    Keyboard::press(Key::M, -1);
    ASSERT_FALSE(Audio::isMuted());
    EXPECT_EQ(Audio::music(), Music::Menu);
    EXPECT_TRUE(Audio::play(Sound::Shot));
    const size_t unmuted = framesWritten();
    ASSERT_TRUE(waitForFrames(unmuted + 2 * rate));
    Audio::close();
    const std::vector<int16_t> output = leftChannel();
    ASSERT_GT(output.size(), unmuted + 2 * rate);
    const size_t begun = onset(output);
    EXPECT_LT(begun, muted) << "music before M";
    EXPECT_TRUE(std::all_of(output.begin() + long(muted), output.begin() + long(muted + rate), [](int16_t s) {
        return s == 0;
    })) << "silence after M";
    // A second on, when the shot is long over.
    const std::vector<int16_t> later(output.begin() + long(unmuted + rate), output.begin() + long(unmuted + 2 * rate));
    EXPECT_GT(*std::max_element(later.begin(), later.end()), 32767 / 10) << "music again after the second M";
}

} // namespace
