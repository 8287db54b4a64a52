#pragma once

#include <functional>

#include "platform/Font.h"
#include "platform/Modules.h"
#include "platform/ResourceManager.h"
#include "view/Look.h"

// What every benchmark of the game needs before its first frame, set up the
// way the game itself does it: a real OpenGL context (SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise), the built game's resources and font,
// the fixed GL state, the backdrop textures and a clock that moves only when
// the benchmark moves it. One per process, alive for the whole run.
class BenchEnvironment {
public:
    // `windowOpen` runs between opening the window and loading the game, for
    // measuring what the bare window and context cost.
    explicit BenchEnvironment(const std::function<void()>& windowOpen = {});
    ~BenchEnvironment();
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    // The game's font, loaded with the resources: what the scenes print in.
    static const platform::Font& font();
    // The font and the world's pictures, what the scenes draw with.
    static const view::Look& look();
    // The resources themselves, for looking up any picture by name.
    static platform::ResourceManager& resources();

private:
    void openWindow();
    // Resources, font, GL state, backdrop and manual clock into the open window.
    static void loadGame();

    platform::Modules modules_;
};
