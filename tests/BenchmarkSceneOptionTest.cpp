#include <gtest/gtest.h>

#include "app/CommandLine.h"

using Scene = CommandLine::BenchmarkScene;

// The scene a benchmark run shows decides what it draws and whether it reports
// on its output, which scripts/bench.sh reads; a wrong or stray scene must be
// refused rather than run the menu silently.
TEST(BenchmarkSceneOption, PicksTheSceneOnlyWithFramesToDraw)
{
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Action action;
        std::optional<Scene> scene;
    } cases[] = {
        {{"--benchmark-frames", "5"}, CommandLine::Action::Play, std::nullopt},
        {{"--benchmark-frames", "5", "--benchmark-scene", "busy"}, CommandLine::Action::Play, Scene::Busy},
        {{"--benchmark-scene", "menu", "--benchmark-frames", "5"}, CommandLine::Action::Play, Scene::Menu},
        {{"--benchmark-scene", "busy"}, CommandLine::Action::Fail, std::nullopt},
        {{"--benchmark-frames", "5", "--benchmark-scene", "level"}, CommandLine::Action::Fail, std::nullopt},
        {{"--benchmark-frames", "5", "--benchmark-scene"}, CommandLine::Action::Fail, std::nullopt},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action == CommandLine::Action::Play)
            EXPECT_EQ(line.benchmarkScene, c.scene) << shown;
        else
            EXPECT_NE(line.error.find("--benchmark-scene"), std::string::npos) << shown << line.error;
    }
}
