/*
 * Sets up the one graphics context of the test process and puts shared state back before each
 * test. A static initialiser registers an environment, whose SetUp opens the display and loads the
 * resources, and a listener that calls startAfresh() on it as each test starts. The accessors at
 * the end hand out what SetUp loaded, so they can be called only once it has run.
 */
#include "support/GlTestEnvironment.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "app/GameApplication.h"
#include "core/GameRandom.h"
#include "core/PlayerSettings.h"
#include "core/SoundEvents.h"
#include "effects/Background.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Keyboard.h"
#include "platform/Modules.h"
#include "platform/Texture.h"
#include "render/Canvas.h"
#include "view/WorldPictures.h"

namespace testing_support {

namespace {

// Never freed: the context they were drawn in is gone by the time the
// process ends.
platform::ResourceManager* loadedResources = nullptr;
view::WorldPictures loadedPictures;
// Empty until SetUp has the font and the pictures; testFont() and testLook() dereference it
// without checking.
std::optional<view::Look> loadedLook;

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Has to come before SDL starts its video, which is when the driver is chosen. The final 0
        // keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        modules_.init();
        platform::Display::setVideoMode(1024, 768, false, "Korvane tests");
        loadedResources = new platform::ResourceManager(KORVANE_TEST_DATA_DIR "/resource.dat");
        const platform::Font& font = *loadedResources->font("Fonts/font");
        GameApplication::setFixedGlState();
        loadedPictures.load(*loadedResources);
        loadedLook.emplace(view::Look{font, loadedPictures});
        platform::Clock::setManual(true);
        platform::Keyboard::releaseAll();
        startSettings_ = playerSettings::current();
    }

    void TearDown() override { modules_.deinit(); }

    // Before each test's fixture is made, so that its constructor sees it too.
    void startAfresh() const
    {
        gameRandom::seed(testSeed);
        platform::Clock::set(startClock);
        platform::Keyboard::releaseAll();
        playerSettings::choose(startSettings_);
        sounds::takeShots();
        sounds::stopLoops();
        restoreBuiltBackground();
    }

private:
    platform::Modules modules_;
    Settings startSettings_;
};

class FreshStart : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStart(const GlEnvironment& environment) : environment_(environment) {}
    void OnTestStart(const ::testing::TestInfo&) override { environment_.startAfresh(); }

private:
    const GlEnvironment& environment_;
};

// Runs before main, so a test program only has to link this in. GoogleTest takes ownership of both
// objects, which is why neither is deleted here.
const bool registered = [] {
    auto* environment = new GlEnvironment;
    ::testing::AddGlobalTestEnvironment(environment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart(*environment));
    return true;
}();

} // namespace

Pixel readPixel(int x, int y)
{
    Pixel pixel{};
    render::finish();
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom, so screen row 0 is row 767 here. The four bytes land in
    // r, g, b and a in that order.
    glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

void clearScreen() { render::clear(); }

const platform::Font& testFont() { return loadedLook->font; }

const view::Look& testLook() { return *loadedLook; }

platform::ResourceManager& testResources() { return *loadedResources; }

const MenuPictures& testMenuPictures()
{
    // Loaded on the first call, not at program start, when loadedResources would still be null.
    static const MenuPictures pictures = MenuPictures::load(*loadedResources);
    return pictures;
}

platform::Sprite makeSprite(int width, int height, const std::vector<uint8_t>& rgba)
{
    using platform::Texture;
    const Texture texture = Texture::fromImage({width, height, rgba}, Texture::Filter::Nearest, Texture::Edges::Repeat);
    return {texture, width, height, {{0, 0, float(width), float(height), 0, 0, 1, 1}}};
}

const view::WorldPictures& pictures() { return loadedPictures; }

view::ViewFlags viewFlags() { return {}; }

} // namespace testing_support
