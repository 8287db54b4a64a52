// The settings file: what is right in it is used, what is wrong is named by
// its line and falls back to the default, the file is written whole, and it
// is left alone until the player changes something.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "app/SettingsKeeper.h"
#include "core/PlayerSettings.h"

using platform::Key;
using platform::PadButton;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every value away from its default, so that a value left at its default
// by mistake shows.
Settings unusualSettings()
{
    Settings settings;
    settings.fullscreen = false;
    settings.vsync = false;
    settings.sound = false;
    settings.volume = 30;
    settings.bindings.bind(GameAction::Fire, Key::X);
    settings.bindings.bind(GameAction::Thrust, Key::W);
    settings.bindings.bind(GameAction::Fire, PadButton::RightShoulder);
    return settings;
}

// A scratch folder that XDG_CONFIG_HOME points at while the test runs.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("korvane-settings-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        file = folder / "korvane" / "settings.toml";
        playerSettings::choose(Settings{});
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::filesystem::path file;
};

} // namespace

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame)
{
    for (bool displayChosen : {false, true}) {
        const Settings written = unusualSettings();
        const SettingsFile::Contents read = SettingsFile::parse(SettingsFile::format(written, displayChosen), "s");
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        EXPECT_EQ(read.displayChosen, displayChosen);
        Settings expected = written;
        expected.fullscreen = displayChosen ? written.fullscreen : Settings{}.fullscreen;
        EXPECT_TRUE(read.values == expected);
    }
}

// One wrong line in an otherwise good file: that line is named, its value is
// the default, and every other value is the file's.
TEST(SettingsFile, AWrongLineIsNamedAndOnlyItsValueFallsBack)
{
    const std::string good[] = {
        "display = \"window\"", "vsync = false", "sound = false",
        "volume = 30",          "[keys]",        "fire = \"X\"",
        "thrust = \"W\"",       "[pad]",         "fire = \"Right shoulder\"",
    };
    const Settings defaults;
    const auto keyDefault = [](GameAction action) {
        return [action](Settings& s) { s.bindings.bind(action, Bindings::gameKey(action)); };
    };
    const struct Case {
        int line; // 1-based, in `good`
        std::string replacement;
        std::string named; // what the complaint must mention
        std::function<void(Settings&)> fallBack;
    } cases[] = {
        {4, "volume = 300", "volume", [&](Settings& s) { s.volume = defaults.volume; }},
        {4, "volume = \"loud\"", "volume", [&](Settings& s) { s.volume = defaults.volume; }},
        {2, "vsync = \"yes\"", "vsync", [&](Settings& s) { s.vsync = defaults.vsync; }},
        {2, "colour = \"red\"", "colour", [&](Settings& s) { s.vsync = defaults.vsync; }},
        {1, "display = \"tv\"", "display", [&](Settings& s) { s.fullscreen = defaults.fullscreen; }},
        {3, "sound = on", "left out", [&](Settings& s) { s.sound = defaults.sound; }},
        {6, "fire = \"Enter\"", "fire", keyDefault(GameAction::Fire)},
        {6, "fire = \"Banana\"", "fire", keyDefault(GameAction::Fire)},
        {7, "thrust = \"X\"", "earlier line", keyDefault(GameAction::Thrust)},
        {9, "fire = \"Start\"", "fire",
         [](Settings& s) { s.bindings.bind(GameAction::Fire, Bindings::defaultPadButton(GameAction::Fire)); }},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < static_cast<int>(std::size(good)); ++i)
            text += (i + 1 == c.line ? c.replacement : good[i]) + "\n";
        const SettingsFile::Contents read = SettingsFile::parse(text, "settings.toml");
        ASSERT_EQ(read.problems.size(), 1u) << c.replacement;
        EXPECT_NE(read.problems[0].find("settings.toml line " + std::to_string(c.line) + ":"), std::string::npos)
            << read.problems[0];
        EXPECT_NE(read.problems[0].find(c.named), std::string::npos) << read.problems[0];
        Settings expected = unusualSettings();
        c.fallBack(expected);
        EXPECT_TRUE(read.values == expected) << c.replacement;
        EXPECT_EQ(read.displayChosen, c.line != 1) << c.replacement;
    }
}

TEST(SettingsFile, AFileThatIsNoSettingsAtAllGivesTheDefaults)
{
    const std::string cases[] = {
        std::string(SettingsFile::maxBytes + 1, '#'),
        std::string(40, '\n') +
            [] {
                std::string s;
                for (int i = 0; i < 40; ++i)
                    s += "x y z\n";
                return s;
            }(),
        "[keys\nfire = \"X\"\n",
    };
    for (const std::string& text : cases) {
        const SettingsFile::Contents read = SettingsFile::parse(text, "s");
        EXPECT_FALSE(read.problems.empty());
        EXPECT_LE(read.problems.size(), SettingsFile::maxProblems + 2);
        EXPECT_TRUE(read.values.bindings == Bindings{});
        EXPECT_EQ(read.values.volume, Settings::maxVolume);
    }
}

TEST_F(SettingsFolderTest, ThePathFollowsXdgConfigHomeAndFallsBackToHome)
{
    EXPECT_EQ(SettingsFile::defaultPath(), file.string());
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("XDG_CONFIG_HOME", "relative/folder", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsFile::defaultPath(), "/home/player/.config/korvane/settings.toml");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFile::defaultPath(), "/home/player/.config/korvane/settings.toml");
    setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(SettingsFolderTest, SavingMakesTheFolderAndLeavesNoTemporaryFile)
{
    SettingsFile::save(file.string(), unusualSettings(), true);
    EXPECT_TRUE(SettingsFile::load(file.string()).values == unusualSettings());
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        entries += entry.path() == file ? 1 : 100;
    EXPECT_EQ(entries, 1) << "only settings.toml is left in the folder";
    EXPECT_TRUE(SettingsFile::load((folder / "missing.toml").string()).problems.empty());
}

// A file with a wrong line: the good values hold, the complaint is printed
// once, and the file stays as it was until the player changes something.
TEST_F(SettingsFolderTest, AFileWithAWrongLineIsUsedAndLeftAloneUntilAChange)
{
    const std::string text = "volume = 40\nvsync = sometimes\n[keys]\nfire = \"K\"\n";
    writeFile(file, text);
    ::testing::internal::CaptureStdout();
    SettingsKeeper keeper(SettingsFile::defaultPath(), CommandLine{}, false);
    for (int frame = 0; frame < 3; ++frame)
        keeper.carryOut();
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(playerSettings::current().volume, 40);
    EXPECT_TRUE(playerSettings::current().vsync);
    EXPECT_EQ(playerSettings::current().bindings.key(GameAction::Fire), Key::K);
    EXPECT_NE(console.find("line 2:"), std::string::npos) << console;
    EXPECT_EQ(console.find("line 2:"), console.rfind("line 2:")) << "said once: " << console;
    EXPECT_EQ(readFile(file), text) << "nothing was changed, so nothing was written";

    Settings changed = playerSettings::current();
    changed.bindings.bind(GameAction::Pause, Key::Q);
    playerSettings::choose(changed);
    keeper.carryOut();
    const SettingsFile::Contents kept = SettingsFile::load(file.string());
    EXPECT_TRUE(kept.problems.empty());
    EXPECT_TRUE(kept.values.bindings == changed.bindings) << readFile(file);
    EXPECT_EQ(kept.values.volume, 40);
    EXPECT_FALSE(kept.displayChosen) << "the display was not changed, so it is not written";
}

// --no-sound and --windowed hold for the run; what is written back is the
// file's value, until the player changes that very option.
TEST_F(SettingsFolderTest, CommandLineFlagsHoldForTheRunAndAreNotWrittenBack)
{
    SettingsFile::save(file.string(), Settings{}, true);
    const CommandLine options = CommandLine::parse({"--no-sound", "--windowed", "--no-vsync"});
    SettingsKeeper keeper(file.string(), options, false);
    EXPECT_FALSE(playerSettings::current().sound);
    EXPECT_FALSE(playerSettings::current().fullscreen);
    EXPECT_FALSE(playerSettings::current().vsync);

    Settings changed = playerSettings::current();
    changed.volume = 70;
    changed.vsync = true;
    playerSettings::choose(changed);
    keeper.carryOut();
    const Settings kept = SettingsFile::load(file.string()).values;
    EXPECT_EQ(kept.volume, 70);
    EXPECT_TRUE(kept.sound) << "--no-sound was for this run";
    EXPECT_TRUE(kept.fullscreen) << "--windowed was for this run";
    EXPECT_TRUE(kept.vsync) << "the player turned vsync on";
}

// fullscreen.fix asks for a window as long as the file does not name the display.
TEST_F(SettingsFolderTest, FullscreenFixDecidesWhileTheFileNamesNoDisplay)
{
    SettingsKeeper unnamed(file.string(), CommandLine{}, true);
    EXPECT_FALSE(playerSettings::current().fullscreen);
    Settings fullscreen;
    SettingsFile::save(file.string(), fullscreen, true);
    SettingsKeeper named(file.string(), CommandLine{}, true);
    EXPECT_TRUE(playerSettings::current().fullscreen);
}
