// The settings file: what is right in it is used, what is wrong is named by
// its line and falls back to the default, the file is written whole, and it
// is left alone until the player changes something.
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <pthread.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "app/SettingsKeeper.h"
#include "core/InputNames.h"
#include "core/PlayerSettings.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/File.h"
#include "support/HangGuard.h"
#include "support/Trim.h"

using platform::Audio;
using platform::Key;
using platform::PadButton;
using testing_support::trimmed;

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
    settings.pauseOnFocusLoss = false;
    settings.sound = false;
    settings.volume = 30;
    settings.musicVolume = 40;
    settings.bindings.bind(GameAction::Fire, Key::X);
    settings.bindings.bind(GameAction::Thrust, Key::W);
    settings.bindings.bind(GameAction::Fire, PadButton::RightShoulder);
    settings.bindings.bind(GameAction::SecondThrust, Key::G);
    settings.bindings.bind(GameAction::SecondFire, PadButton::RightShoulder);
    return settings;
}

// Every setting the file keeps, by its key ("section.key" inside a table),
// with the text of a value away from its default and of the default, and
// how to give a Settings that value and to read it back as that text. The
// chosen keys and buttons are none of the defaults, so that any of them can
// be left at its default beside the others.
struct Field {
    std::string key;
    std::string chosen;
    std::string byDefault;
    bool quoted; // a string in the file
    std::function<void(Settings&)> choose;
    std::function<std::string(const Settings&)> read;
};

Field keyField(GameAction action, Key key, const std::string& name, const std::string& byDefault)
{
    return {std::string("keys.") + Bindings::settingName(action),
            name,
            byDefault,
            true,
            [action, key](Settings& s) { s.bindings.bind(action, key); },
            [action](const Settings& s) { return inputNames::of(s.bindings.key(action)); }};
}

Field padField(GameAction action, PadButton button, const std::string& name, const std::string& byDefault)
{
    return {std::string("pad.") + Bindings::settingName(action),
            name,
            byDefault,
            true,
            [action, button](Settings& s) { s.bindings.bind(action, button); },
            [action](const Settings& s) { return inputNames::of(s.bindings.padButton(action)); }};
}

std::string shown(bool value) { return value ? "true" : "false"; }

const std::vector<Field>& fields()
{
    static const std::vector<Field> all = {
        {"display", "window", "fullscreen", true, [](Settings& s) { s.fullscreen = false; },
         [](const Settings& s) { return std::string(s.fullscreen ? "fullscreen" : "window"); }},
        {"vsync", "false", "true", false, [](Settings& s) { s.vsync = false; },
         [](const Settings& s) { return shown(s.vsync); }},
        {"pause_on_focus_loss", "false", "true", false, [](Settings& s) { s.pauseOnFocusLoss = false; },
         [](const Settings& s) { return shown(s.pauseOnFocusLoss); }},
        {"sound", "false", "true", false, [](Settings& s) { s.sound = false; },
         [](const Settings& s) { return shown(s.sound); }},
        {"volume", "30", "100", false, [](Settings& s) { s.volume = 30; },
         [](const Settings& s) { return std::to_string(s.volume); }},
        {"music_volume", "40", "100", false, [](Settings& s) { s.musicVolume = 40; },
         [](const Settings& s) { return std::to_string(s.musicVolume); }},
        keyField(GameAction::TurnLeft, Key::A, "A", "Left"),
        keyField(GameAction::TurnRight, Key::E, "E", "Right"),
        keyField(GameAction::Thrust, Key::W, "W", "Up"),
        keyField(GameAction::Fire, Key::K, "K", "Space"),
        keyField(GameAction::Pause, Key::Q, "Q", "P"),
        padField(GameAction::TurnLeft, PadButton::B, "B", "D-pad left"),
        padField(GameAction::TurnRight, PadButton::Y, "Y", "D-pad right"),
        padField(GameAction::Thrust, PadButton::LeftShoulder, "Left shoulder", "D-pad up"),
        padField(GameAction::Fire, PadButton::RightShoulder, "Right shoulder", "A"),
        padField(GameAction::Pause, PadButton::DPadDown, "D-pad down", "X"),
        keyField(GameAction::SecondTurnLeft, Key::J, "J", "Z"),
        keyField(GameAction::SecondTurnRight, Key::L, "L", "C"),
        keyField(GameAction::SecondThrust, Key::I, "I", "S"),
        keyField(GameAction::SecondFire, Key::N, "N", "Tab"),
        // The second player's pad is their own: these may be what the first
        // player's buttons are, but none is a default of the second's.
        padField(GameAction::SecondTurnLeft, PadButton::X, "X", "D-pad left"),
        padField(GameAction::SecondTurnRight, PadButton::DPadDown, "D-pad down", "D-pad right"),
        padField(GameAction::SecondThrust, PadButton::B, "B", "D-pad up"),
        padField(GameAction::SecondFire, PadButton::Y, "Y", "A"),
    };
    return all;
}

// Which fields are away from their default: all of them, then each one in
// turn at its default beside all the others, so that two fields written
// into each other's lines differ in some case even where both chosen
// values are the same (vsync and sound both off).
std::vector<std::vector<bool>> fieldCases()
{
    std::vector<std::vector<bool>> cases{std::vector<bool>(fields().size(), true)};
    for (size_t i = 0; i < fields().size(); ++i) {
        cases.emplace_back(fields().size(), true);
        cases.back()[i] = false;
    }
    return cases;
}

std::string caseName(const std::vector<bool>& chosen)
{
    for (size_t i = 0; i < chosen.size(); ++i)
        if (!chosen[i])
            return "all chosen but " + fields()[i].key;
    return "all chosen";
}

std::string expectedText(const Field& field, bool chosen) { return chosen ? field.chosen : field.byDefault; }

Settings settingsFor(const std::vector<bool>& chosen)
{
    Settings settings;
    for (size_t i = 0; i < fields().size(); ++i)
        if (chosen[i])
            fields()[i].choose(settings);
    return settings;
}

// The file's lines as "key" or "section.key" and the value's text, its
// quotes taken off; a key given twice is there twice.
std::multimap<std::string, std::string> linesOf(const std::string& text)
{
    std::multimap<std::string, std::string> values;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            values.emplace("?", line);
            continue;
        }
        std::string value = trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        const std::string key = trimmed(line.substr(0, equals));
        values.emplace(section.empty() ? key : section + "." + key, value);
    }
    return values;
}

// A file as a player would write it by hand, in an order of its own: the
// tables first, their lines backwards, then the plain values.
std::string handWritten(const std::vector<bool>& chosen)
{
    std::string text = "# my settings\n";
    for (const char* section : {"pad", "keys"}) {
        text += std::string("\n[") + section + "]\n";
        for (size_t i = fields().size(); i-- > 0;) {
            const Field& field = fields()[i];
            if (field.key.rfind(std::string(section) + ".", 0) == 0)
                text += field.key.substr(field.key.find('.') + 1) + " = \"" + expectedText(field, chosen[i]) + "\"\n";
        }
    }
    std::string plain;
    for (size_t i = 0; i < fields().size(); ++i) {
        const Field& field = fields()[i];
        if (field.key.find('.') != std::string::npos)
            continue;
        const std::string value = expectedText(field, chosen[i]);
        plain += field.key + " = " + (field.quoted ? "\"" + value + "\"" : value) + "\n";
    }
    return plain + text;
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

// Each setting on its own line under its own key, with its own value, and
// read back into its own field; saved through the settings folder as the
// game does.
TEST_F(SettingsFolderTest, EachSettingIsSavedUnderItsOwnKeyAndReadBackIntoItsOwnField)
{
    for (const std::vector<bool>& chosen : fieldCases()) {
        SCOPED_TRACE(caseName(chosen));
        const Settings written = settingsFor(chosen);
        SettingsFile::save(file.string(), written, true);
        const std::string text = readFile(file);
        const std::multimap<std::string, std::string> lines = linesOf(text);
        EXPECT_EQ(lines.size(), fields().size()) << "one line a setting, nothing else:\n" << text;
        const SettingsFile::Contents read = SettingsFile::load(file.string());
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        EXPECT_TRUE(read.displayChosen);
        for (size_t i = 0; i < fields().size(); ++i) {
            const Field& field = fields()[i];
            const std::string expected = expectedText(field, chosen[i]);
            ASSERT_EQ(field.read(written), expected) << field.key << ": the case itself";
            EXPECT_EQ(lines.count(field.key), 1u) << field.key << " in\n" << text;
            const auto line = lines.find(field.key);
            EXPECT_EQ(line == lines.end() ? "(none)" : line->second, expected) << field.key << " in\n" << text;
            EXPECT_EQ(field.read(read.values), expected) << field.key << " read back from\n" << text;
        }
        EXPECT_TRUE(read.values == written);
    }
}

TEST(SettingsFile, EachSettingOfAHandWrittenFileIsReadIntoItsOwnField)
{
    for (const std::vector<bool>& chosen : fieldCases())
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(caseName(chosen) + (crlf ? ", CRLF line ends" : ""));
            std::string text;
            for (char c : handWritten(chosen))
                text += c == '\n' && crlf ? std::string("\r\n") : std::string(1, c);
            const SettingsFile::Contents read = SettingsFile::parse(text, "settings.toml");
            EXPECT_TRUE(read.problems.empty()) << read.problems.front() << "\n" << text;
            EXPECT_TRUE(read.displayChosen);
            for (size_t i = 0; i < fields().size(); ++i)
                EXPECT_EQ(fields()[i].read(read.values), expectedText(fields()[i], chosen[i]))
                    << fields()[i].key << " from\n"
                    << text;
            EXPECT_TRUE(read.values == settingsFor(chosen)) << text;
        }
}

// One wrong line in an otherwise good file: that line is named, its value is
// the default, and every other value is the file's.
TEST(SettingsFile, AWrongLineIsNamedAndOnlyItsValueFallsBack)
{
    const std::string good[] = {
        "display = \"window\"",
        "vsync = false",
        "sound = false",
        "volume = 30",
        "music_volume = 40",
        "pause_on_focus_loss = false",
        "[keys]",
        "fire = \"X\"",
        "thrust = \"W\"",
        "second_thrust = \"G\"",
        "[pad]",
        "fire = \"Right shoulder\"",
        // The second player's own pad may have the first player's button.
        "second_fire = \"Right shoulder\"",
    };
    const Settings defaults;
    const auto keyDefault = [](GameAction action) {
        return [action](Settings& s) { s.bindings.bind(action, Bindings::gameKey(action)); };
    };
    const auto padDefault = [](GameAction action) {
        return [action](Settings& s) { s.bindings.bind(action, Bindings::defaultPadButton(action)); };
    };
    const struct Case {
        int line; // 1-based, in `good`
        std::string replacement;
        std::string named; // what the complaint must mention
        std::function<void(Settings&)> fallBack;
    } cases[] = {
        {4, "volume = 300", "volume", [&](Settings& s) { s.volume = defaults.volume; }},
        {4, "volume = \"loud\"", "volume", [&](Settings& s) { s.volume = defaults.volume; }},
        {5, "music_volume = 101", "music_volume", [&](Settings& s) { s.musicVolume = defaults.musicVolume; }},
        {5, "music_volume = 0.5", "music_volume", [&](Settings& s) { s.musicVolume = defaults.musicVolume; }},
        {2, "vsync = \"yes\"", "vsync", [&](Settings& s) { s.vsync = defaults.vsync; }},
        {2, "colour = \"red\"", "colour", [&](Settings& s) { s.vsync = defaults.vsync; }},
        {1, "display = \"tv\"", "display", [&](Settings& s) { s.fullscreen = defaults.fullscreen; }},
        {3, "sound = on", "left out", [&](Settings& s) { s.sound = defaults.sound; }},
        {6, "pause_on_focus_loss = 1", "pause_on_focus_loss",
         [&](Settings& s) { s.pauseOnFocusLoss = defaults.pauseOnFocusLoss; }},
        {8, "fire = \"Enter\"", "fire", keyDefault(GameAction::Fire)},
        {8, "fire = \"Banana\"", "fire", keyDefault(GameAction::Fire)},
        {9, "thrust = \"X\"", "earlier line", keyDefault(GameAction::Thrust)},
        {12, "fire = \"Start\"", "fire",
         [](Settings& s) { s.bindings.bind(GameAction::Fire, Bindings::defaultPadButton(GameAction::Fire)); }},
        {10, "second_thrust = \"W\"", "earlier line", keyDefault(GameAction::SecondThrust)},
        {10, "second_thrust = \"Escape\"", "second_thrust", keyDefault(GameAction::SecondThrust)},
        {10, "second_thrust = \"Right shoulder\"", "second_thrust", keyDefault(GameAction::SecondThrust)},
        {13, "second_fire = \"Back\"", "second_fire", padDefault(GameAction::SecondFire)},
        {13, "second_fire = \"Tab\"", "second_fire", padDefault(GameAction::SecondFire)},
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

// Files from before the focus pause was a setting say nothing of it: a game
// still pauses when its window loses the focus, and nothing is complained of.
TEST(SettingsFile, AFileWithoutTheFocusPausePausesOnFocusLoss)
{
    for (const std::string text : {"", "vsync = false\nvolume = 30\n[keys]\nfire = \"K\"\n"}) {
        const SettingsFile::Contents read = SettingsFile::parse(text, "settings.toml");
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        EXPECT_TRUE(read.values.pauseOnFocusLoss) << text;
    }
    EXPECT_FALSE(SettingsFile::parse("pause_on_focus_loss = false\n", "s").values.pauseOnFocusLoss);
}

// Files from before a second player could play here name only the first
// player's keys: the second player has the defaults, unless the first took
// one of them, which, as on the options screen, hands the second player the
// first one's old key.
TEST(SettingsFile, AFileWithoutTheSecondPlayersKeysGivesThemTheDefaults)
{
    const struct {
        const char* text;
        Key secondTurnLeft;
        Key secondFire;
    } cases[] = {
        {"[keys]\nfire = \"K\"\n[pad]\nfire = \"Y\"\n", Key::Z, Key::Tab},
        {"[keys]\nturn_left = \"Z\"\n", Key::Left, Key::Tab},
    };
    for (const auto& c : cases) {
        const SettingsFile::Contents read = SettingsFile::parse(c.text, "settings.toml");
        EXPECT_TRUE(read.problems.empty()) << read.problems.front();
        const Bindings& b = read.values.bindings;
        EXPECT_EQ(b.key(GameAction::SecondTurnLeft), c.secondTurnLeft) << c.text;
        EXPECT_EQ(b.key(GameAction::SecondTurnRight), Key::C) << c.text;
        EXPECT_EQ(b.key(GameAction::SecondThrust), Key::S) << c.text;
        EXPECT_EQ(b.key(GameAction::SecondFire), c.secondFire) << c.text;
        EXPECT_EQ(b.padButton(GameAction::SecondTurnLeft), PadButton::DPadLeft) << c.text;
        EXPECT_EQ(b.padButton(GameAction::SecondTurnRight), PadButton::DPadRight) << c.text;
        EXPECT_EQ(b.padButton(GameAction::SecondThrust), PadButton::DPadUp) << c.text;
        EXPECT_EQ(b.padButton(GameAction::SecondFire), PadButton::A) << c.text;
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

// The focus pause, switched on the options screen, is written to its own line
// and read back at the next start.
TEST_F(SettingsFolderTest, TheFocusPauseChosenIsKeptOnItsLine)
{
    SettingsKeeper keeper(file.string(), CommandLine{}, true);
    for (const bool on : {false, true}) {
        Settings chosen = playerSettings::current();
        chosen.pauseOnFocusLoss = on;
        playerSettings::choose(chosen);
        keeper.carryOut();
        const std::string text = readFile(file);
        const std::multimap<std::string, std::string> lines = linesOf(text);
        ASSERT_EQ(lines.count("pause_on_focus_loss"), 1u) << text;
        EXPECT_EQ(lines.find("pause_on_focus_loss")->second, on ? "true" : "false") << text;
        playerSettings::choose(Settings{});
        SettingsKeeper restarted(file.string(), CommandLine{}, true);
        EXPECT_EQ(playerSettings::current().pauseOnFocusLoss, on);
    }
}

// Alt+Enter, as the window system delivers it to the event pump.
void pressAltEnter()
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
    platform::Display::keepAlive();
}

// Alt+Enter is kept as the options screen's choice is: the settings in force
// say it, the file's display line says it, and the next start (with
// fullscreen.fix there, which asks for a window) is in the mode it left.
TEST_F(SettingsFolderTest, AltEnterIsKeptForTheNextStart)
{
    ASSERT_TRUE(platform::Display::isOpen());
    ASSERT_FALSE(platform::Display::isFullscreen()) << "the tests' window starts windowed";
    SettingsKeeper keeper(file.string(), CommandLine{}, true);
    keeper.carryOut();
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing was switched yet";
    for (const bool fullscreen : {true, false}) {
        SCOPED_TRACE(fullscreen ? "to full screen" : "back to the window");
        pressAltEnter();
        ASSERT_EQ(platform::Display::isFullscreen(), fullscreen);
        keeper.carryOut();
        EXPECT_EQ(playerSettings::current().fullscreen, fullscreen);
        const std::string text = readFile(file);
        const std::multimap<std::string, std::string> lines = linesOf(text);
        ASSERT_EQ(lines.count("display"), 1u) << text;
        EXPECT_EQ(lines.find("display")->second, fullscreen ? "fullscreen" : "window") << text;
        keeper.carryOut();
        EXPECT_EQ(readFile(file), text) << "written once a switch";

        SettingsKeeper restarted(file.string(), CommandLine{}, true);
        EXPECT_EQ(playerSettings::current().fullscreen, fullscreen) << "the next start";
    }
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

// Start-up opens the sound as the file says, at the file's volume, and turning
// the sound back on later opens it at the volume in force. --no-sound keeps it
// closed whatever the file says. The mixer's full volume is 128, so 30 % is 38.
class SettingsSoundTest : public SettingsFolderTest {
protected:
    void SetUp() override
    {
        SettingsFolderTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Audio::close();
        Audio::setVolume(Audio::maxVolume); // as a fresh start has it
        Audio::setMusicVolume(Audio::maxVolume);
    }
    void TearDown() override
    {
        Audio::close();
        Audio::setVolume(Audio::maxVolume);
        Audio::setMusicVolume(Audio::maxVolume);
        SettingsFolderTest::TearDown();
    }

    static std::vector<int> channelVolumes()
    {
        std::vector<int> volumes;
        for (int channel = 0; channel < Audio::channelCount; ++channel)
            volumes.push_back(Audio::channelVolume(channel));
        return volumes;
    }
    static std::vector<int> everyChannelAt(int mixerVolume)
    {
        return std::vector<int>(Audio::channelCount, mixerVolume);
    }

    static const std::string soundFolder;
};

const std::string SettingsSoundTest::soundFolder = KORVANE_TEST_DATA_DIR "/sounds";

TEST_F(SettingsSoundTest, StartUpOpensTheSoundAsTheFileSaysAtItsVolume)
{
    const struct Case {
        std::string text;
        std::vector<std::string> options;
        bool inForce; // the sound the settings in force say
        bool open;
        int volume;
        int mixer; // every channel's volume while open
        int musicVolume;
        int mixerMusic; // the music's volume while open
    } cases[] = {
        {"sound = false\nvolume = 30\nmusic_volume = 40\n", {}, false, false, 30, 0, 40, 0},
        {"sound = true\nvolume = 30\nmusic_volume = 40\n", {}, true, true, 30, 38, 40, 51},
        {"volume = 0\n", {}, true, true, 0, 0, 100, 128}, // written before there was music: full volume
        {"music_volume = 0\n", {}, true, true, 100, 128, 0, 0},
        {"sound = false\n", {}, false, false, 100, 0, 100, 0},
        {"vsync = false\n", {}, true, true, 100, 128, 100, 128},
        {"sound = true\nvolume = 70\nmusic_volume = 20\n", {"--no-sound"}, false, false, 70, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Audio::close();
        Audio::setVolume(Audio::maxVolume);
        Audio::setMusicVolume(Audio::maxVolume);
        writeFile(file, c.text);
        SettingsKeeper keeper(file.string(), CommandLine::parse(c.options), false);
        keeper.setSoundFolder(soundFolder);
        EXPECT_EQ(playerSettings::current().sound, c.inForce);
        keeper.openSound();
        EXPECT_EQ(Audio::isOpen(), c.open);
        EXPECT_EQ(Audio::volume(), c.volume);
        EXPECT_EQ(channelVolumes(), everyChannelAt(c.mixer));
        EXPECT_EQ(Audio::musicVolume(), c.musicVolume);
        EXPECT_EQ(Audio::mixerMusicVolume(), c.mixerMusic);
        EXPECT_EQ(readFile(file), c.text) << "nothing was changed, so nothing was written";
    }
}

TEST_F(SettingsSoundTest, SoundTurnedBackOnPlaysAtTheVolumeInForce)
{
    writeFile(file, "sound = false\nvolume = 30\nmusic_volume = 40\n");
    SettingsKeeper keeper(file.string(), CommandLine{}, false);
    keeper.setSoundFolder(soundFolder);
    keeper.openSound();
    ASSERT_FALSE(Audio::isOpen());

    const struct Step {
        bool sound;
        int volume;
        int music;
        bool open;
        int mixer;
        int mixerMusic;
    } steps[] = {{true, 30, 40, true, 38, 51}, {false, 30, 40, false, 0, 0},   {false, 50, 60, false, 0, 0},
                 {true, 50, 60, true, 64, 76}, {true, 100, 60, true, 128, 76}, {true, 100, 100, true, 128, 128},
                 {false, 0, 0, false, 0, 0},   {true, 0, 0, true, 0, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.volume) + "/" + std::to_string(step.music) + (step.sound ? " on" : " off"));
        Settings changed = playerSettings::current();
        changed.sound = step.sound;
        changed.volume = step.volume;
        changed.musicVolume = step.music;
        playerSettings::choose(changed);
        keeper.carryOut();
        EXPECT_EQ(Audio::isOpen(), step.open);
        EXPECT_EQ(Audio::volume(), step.volume);
        EXPECT_EQ(channelVolumes(), everyChannelAt(step.mixer));
        EXPECT_EQ(Audio::musicVolume(), step.music);
        EXPECT_EQ(Audio::mixerMusicVolume(), step.mixerMusic);
        const Settings kept = SettingsFile::load(file.string()).values;
        EXPECT_EQ(kept.sound, step.sound);
        EXPECT_EQ(kept.volume, step.volume);
        EXPECT_EQ(kept.musicVolume, step.music);
    }
}

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.insert(item.path().filename().string());
    return names;
}

// The problems of `text`, parsed on a thread with a stack of 1 MiB, as small
// as some systems give: a parser that recurses per dotted part overflows it.
std::vector<std::string> problemsOnASmallStack(const std::string& text)
{
    struct Job {
        const std::string& text;
        std::vector<std::string> problems;
        int volume = 0;
    } job{text, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        Job& job = *static_cast<Job*>(argument);
        const SettingsFile::Contents read = SettingsFile::parse(job.text, "s");
        job.problems = read.problems;
        job.volume = read.values.volume;
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    job.problems.push_back("volume " + std::to_string(job.volume));
    return job.problems;
}

} // namespace

// A key of thousands of dotted parts, or a table named so, never reaches the
// parser: that line alone is left out and named, and the rest is read.
TEST(SettingsFile, AKeyOfTooManyDottedPartsIsLeftOutBeforeTheParser)
{
    std::string deep = "a";
    for (int i = 0; i < 32000; ++i)
        deep += ".a";
    EXPECT_EQ(
        problemsOnASmallStack(deep + " = 1\nvolume = 40\n"),
        (std::vector<std::string>{"s line 1: a key of more than 8 dotted parts; that line is left out", "volume 40"}));
    EXPECT_EQ(
        problemsOnASmallStack("volume = 40\n[" + deep + "]\n"),
        (std::vector<std::string>{"s line 2: a key of more than 8 dotted parts; that line is left out", "volume 40"}));
    EXPECT_EQ(problemsOnASmallStack("a.b.c.d.e.f.g.h = 1.5\nvolume = 40\n"),
              (std::vector<std::string>{"s line 1: unknown setting 'a'", "volume 40"}))
        << "eight parts are still read";
}

// A settings.toml that is there but cannot be read is the player's: it is
// said once at start-up, with the file and why, the settings are the
// defaults, and no change of the player's replaces it. The game runs as root
// here, so the read-only file is kept by its write bits alone.
TEST_F(SettingsFolderTest, ASettingsFileThatCannotBeReadIsSaidOnceAndNeverReplaced)
{
    namespace fs = std::filesystem;
    const std::string path = file.string();
    const struct Case {
        const char* what;
        std::function<void()> make;
        std::string said; // empty: read as it is
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, "it is not a regular file"},
        {"a folder", [&] { fs::create_directory(file); }, "it is a directory"},
        {"a loop of links", [&] { fs::create_symlink("settings.toml", file); }, "Too many levels of symbolic links"},
        {"a link to nothing", [&] { fs::create_symlink("gone.toml", file); }, "No such file or directory"},
        {"1 GiB",
         [&] {
             std::ofstream(file).close();
             ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
         },
         "it is larger than 64 KiB"},
    };
    const testing_support::HangGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        playerSettings::choose(Settings{});
        c.make();
        const fs::file_type kind = fs::symlink_status(file).type();
        ::testing::internal::CaptureStdout();
        SettingsKeeper keeper(path, CommandLine{}, false);
        Settings changed = playerSettings::current();
        changed.volume = 20;
        playerSettings::choose(changed);
        keeper.carryOut();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Could not open '" + path + "' for reading: " + c.said +
                      "; every setting is at its default, and the file is left as it is\n");
        EXPECT_EQ(fs::symlink_status(file).type(), kind) << "kept as it was";
        EXPECT_EQ(namesIn(file.parent_path()), std::set<std::string>{"settings.toml"}) << "nothing written beside it";
    }
}

// Root may write any file, but a settings.toml without a write bit is kept as
// it is; one behind a link is written where the link points, the link kept.
TEST_F(SettingsFolderTest, AReadOnlyFileIsKeptAndALinkedOneWrittenThrough)
{
    namespace fs = std::filesystem;
    writeFile(file, "volume = 40\n");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ::testing::internal::CaptureStdout();
    {
        SettingsKeeper keeper(file.string(), CommandLine{}, false);
        Settings changed = playerSettings::current();
        changed.volume = 20;
        playerSettings::choose(changed);
        keeper.carryOut();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Could not save the settings: Could not write '" + file.string() + "': it is read-only\n");
    EXPECT_EQ(readFile(file), "volume = 40\n");

    const fs::path linked = folder / "dotfiles" / "korvane.toml";
    writeFile(linked, "volume = 40\n");
    fs::remove(file);
    fs::create_symlink(linked, file);
    {
        SettingsKeeper keeper(file.string(), CommandLine{}, false);
        Settings changed = playerSettings::current();
        changed.volume = 20;
        playerSettings::choose(changed);
        keeper.carryOut();
    }
    EXPECT_TRUE(fs::is_symlink(file)) << "the link stays";
    EXPECT_EQ(SettingsFile::load(linked.string()).values.volume, 20);
    EXPECT_EQ(namesIn(folder / "dotfiles"), std::set<std::string>{"korvane.toml"});
    EXPECT_EQ(namesIn(file.parent_path()), std::set<std::string>{"settings.toml"});
}

// A save killed mid-way leaves its temporary; the next start clears it, and
// one an earlier version left, but no file of the player's.
TEST_F(SettingsFolderTest, WhatInterruptedSavesLeftIsClearedAndNothingElse)
{
    namespace fs = std::filesystem;
    SettingsFile::save(file.string(), unusualSettings(), true);
    pid_t saver = fork();
    if (saver == 0) {
        platform::OutputFile dying(file.string());
        dying.write("# Korvane's", 11);
        _exit(0); // as if killed mid-save
    }
    int status = 0;
    waitpid(saver, &status, 0);
    ASSERT_EQ(namesIn(file.parent_path()).size(), 2u);
    const std::string earlier = (file.parent_path() / "settings.toml.Ab12Cd").string();
    writeFile(earlier, "");
    ASSERT_EQ(chmod(earlier.c_str(), 0600), 0);
    for (const char* name : {"settings.toml.backup", "settings.toml.mine01"})
        writeFile(file.parent_path() / name, SettingsFile::format(Settings{}, false));
    writeFile(file.parent_path() / "settings.toml.mine02", "volume = 3\n");
    ASSERT_EQ(chmod((file.parent_path() / "settings.toml.mine02").c_str(), 0600), 0);

    SettingsFile::removeStaleTemporaries(file.string());
    EXPECT_EQ(namesIn(file.parent_path()), (std::set<std::string>{"settings.toml", "settings.toml.backup",
                                                                  "settings.toml.mine01", "settings.toml.mine02"}));
    EXPECT_TRUE(SettingsFile::load(file.string()).values == unusualSettings());
}

// A file whose name holds an escape sequence is named with its control bytes
// shown, so that a complaint about it cannot set the terminal's title.
TEST_F(SettingsFolderTest, ControlBytesInTheFilesNameAreShownEscaped)
{
    const std::filesystem::path named = folder / "my\x1b]0;X\x07" / "settings.toml";
    writeFile(named, "volume = 40\nvsync = 3\n");
    ::testing::internal::CaptureStdout();
    SettingsKeeper keeper(named.string(), CommandLine{}, false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), (folder / "my\\x1b]0;X\\x07" / "settings.toml").string() +
                                                            " line 2: vsync must be true or false; it stays true\n");
    EXPECT_EQ(playerSettings::current().volume, 40);
}
