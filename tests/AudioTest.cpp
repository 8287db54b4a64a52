#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Runner.h"
#include "game/SinglePlayerGame.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Keyboard.h"
#include "support/Frames.h"

using platform::Audio;
using platform::Key;
using platform::Keyboard;
using platform::Sound;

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
    std::srand(77);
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

} // namespace
