#include <gtest/gtest.h>

#include "app/CommandLine.h"

using Action = CommandLine::Action;

TEST(CommandLine, ParsesEachOptionAndRejectsTheUnknown)
{
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::optional<bool> fullscreen;
        std::string dataFolder;
        bool sound;
        bool vsync;
        bool userFolder = false;
        int benchmarkFrames = 0;
        std::string recordFile = "";
        std::string replayFile = "";
    } cases[] = {
        {{}, Action::Play, std::nullopt, "", true, true},
        {{"--windowed"}, Action::Play, false, "", true, true},
        {{"--fullscreen"}, Action::Play, true, "", true, true},
        {{"--fullscreen", "--windowed"}, Action::Play, false, "", true, true},
        {{"--data", "/opt/k"}, Action::Play, std::nullopt, "/opt/k", true, true},
        {{"--data=/opt/k", "--no-sound"}, Action::Play, std::nullopt, "/opt/k", false, true},
        {{"--no-vsync"}, Action::Play, std::nullopt, "", true, false},
        {{"--user-folder"}, Action::Play, std::nullopt, "", true, true, true},
        {{"--user-folder", "--windowed", "--data", "d"}, Action::Play, false, "d", true, true, true},
        {{"--user-folder=/tmp"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "3"}, Action::Play, std::nullopt, "", true, true, false, 3},
        {{"--windowed", "--benchmark-frames", "1000000"}, Action::Play, false, "", true, true, false, 1000000},
        {{"--benchmark-frames"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "0"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "-5"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "1000001"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "12x"}, Action::Fail, std::nullopt, "", true, true},
        {{"--benchmark-frames", "--windowed"}, Action::Fail, std::nullopt, "", true, true},
        {{"--help"}, Action::ShowHelp, std::nullopt, "", true, true},
        {{"--version", "--help"}, Action::ShowHelp, std::nullopt, "", true, true},
        {{"--version"}, Action::ShowVersion, std::nullopt, "", true, true},
        {{"--data"}, Action::Fail, std::nullopt, "", true, true},
        {{"--data="}, Action::Fail, std::nullopt, "", true, true},
        {{"--windowed", "--bogus"}, Action::Fail, false, "", true, true},
        {{"level2"}, Action::Fail, std::nullopt, "", true, true},
        {{"--record", "game.replay"}, Action::Play, std::nullopt, "", true, true, false, 0, "game.replay"},
        {{"--windowed", "--replay", "r/g.replay"}, Action::Play, false, "", true, true, false, 0, "", "r/g.replay"},
        {{"--replay", "./-odd"}, Action::Play, std::nullopt, "", true, true, false, 0, "", "./-odd"},
        {{"--record"}, Action::Fail, std::nullopt, "", true, true},
        {{"--replay"}, Action::Fail, std::nullopt, "", true, true},
        {{"--record", ""}, Action::Fail, std::nullopt, "", true, true},
        {{"--replay", "--windowed"}, Action::Fail, std::nullopt, "", true, true},
        {{"--record", "a", "--replay", "b"}, Action::Fail, std::nullopt, "", true, true, false, 0, "a", "b"},
        {{"--replay", "b", "--benchmark-frames", "3"}, Action::Fail, std::nullopt, "", true, true, false, 3, "", "b"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += a + " ";
        CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.fullscreen, c.fullscreen) << shown;
        EXPECT_EQ(line.dataFolder, c.dataFolder) << shown;
        EXPECT_EQ(line.sound, c.sound) << shown;
        EXPECT_EQ(line.vsync, c.vsync) << shown;
        EXPECT_EQ(line.userFolder, c.userFolder) << shown;
        EXPECT_EQ(line.benchmarkFrames, c.benchmarkFrames) << shown;
        EXPECT_EQ(line.recordFile, c.recordFile) << shown;
        EXPECT_EQ(line.replayFile, c.replayFile) << shown;
        if (c.action == Action::Fail) {
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line: " << line.error;
            EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
        }
    }
}
