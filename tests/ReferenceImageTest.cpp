// Whole pictures of fixed scenes, drawn by the game's own code and compared
// pixel by pixel with the ones stored in tests/data/reference, so that a new
// way of drawing cannot change what the player sees without a test noticing.
// Every scene is a function of its seed and of hand-made frames: no clock, no
// keyboard. Set KORVANE_UPDATE_REFERENCE_IMAGES=1 to store the pictures drawn
// now instead of comparing (scripts/update-reference-images.sh).
#include <GL/gl.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "HighScoreTestFolder.h"
#include "core/Frame.h"
#include "core/GameRandom.h"
#include "duel/DuelGame.h"
#include "effects/Background.h"
#include "effects/StarField.h"
#include "game/HighScoreScreen.h"
#include "game/HighScoreTable.h"
#include "game/SinglePlayerGame.h"
#include "menus/MainMenu.h"
#include "platform/Error.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using platform::Image;
using platform::Key;
using testing_support::testLook;
using testing_support::testMenuPictures;

namespace {

constexpr const char* updateVariable = "KORVANE_UPDATE_REFERENCE_IMAGES";
constexpr const char* updateScript = "scripts/update-reference-images.sh";
constexpr int frameWidth = 1024;
constexpr int frameHeight = 768;
constexpr uint32_t startClock = 500000;

// llvmpipe draws these frames bit for bit alike run after run, and a Debug
// build with the sanitizers draws them alike too. The margins are for drawing
// code that computes the same places a little differently: with every vertex
// moved by a hundredth of a pixel no pixel changes by more than 8 and at most 4
// lines' end pixels move. The faintest fault found so far, the backdrop images
// blended over instead of added, changes 70 pixels; a wrong sprite, particle
// or colour changes thousands.
constexpr int channelTolerance = 8;
constexpr int allowedDifferingPixels = 32;

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && value[0] != '\0' && std::string(value) != "0";
}

std::filesystem::path referencePath(const std::string& scene)
{
    return std::filesystem::path(KORVANE_TEST_SOURCE_DATA_DIR) / "reference" / (scene + ".png");
}

// Beside the test binary, since the scenes run inside a scratch folder that
// is removed afterwards.
std::filesystem::path failureFolder()
{
    return std::filesystem::path(platform::executableFolder()) / "reference-failures";
}

// The whole back buffer, top row first (OpenGL hands it out bottom row first).
// Alpha is made opaque: the screen never shows it, and what blending leaves
// there is no part of the picture.
Image readFrame()
{
    const size_t rowBytes = size_t(frameWidth) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * frameHeight);
    render::finish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

    Image frame;
    frame.width = frameWidth;
    frame.height = frameHeight;
    for (int row = frameHeight - 1; row >= 0; --row) {
        const auto rowStart = bottomUp.begin() + std::ptrdiff_t(size_t(row) * rowBytes);
        frame.rgba.insert(frame.rgba.end(), rowStart, rowStart + std::ptrdiff_t(rowBytes));
    }
    for (size_t i = 3; i < frame.rgba.size(); i += 4)
        frame.rgba[i] = 255;
    return frame;
}

bool pixelsMatch(const uint8_t* a, const uint8_t* b)
{
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(a[channel]) - int(b[channel])) > channelTolerance)
            return false;
    return true;
}

struct Comparison {
    int differingPixels = 0;
    // The stored picture dimmed to a quarter, with every differing pixel magenta.
    Image difference;
};

Comparison compare(const Image& reference, const Image& actual)
{
    Comparison result;
    result.difference = reference;
    for (size_t i = 0; i < reference.rgba.size(); i += 4) {
        uint8_t* shown = &result.difference.rgba[i];
        if (pixelsMatch(&reference.rgba[i], &actual.rgba[i])) {
            for (int channel = 0; channel < 3; ++channel)
                shown[channel] = uint8_t(shown[channel] / 4);
        } else {
            ++result.differingPixels;
            shown[0] = 255;
            shown[1] = 0;
            shown[2] = 255;
        }
    }
    return result;
}

std::filesystem::path actualPath(const std::string& scene) { return failureFolder() / (scene + "-actual.png"); }

std::filesystem::path differencePath(const std::string& scene) { return failureFolder() / (scene + "-difference.png"); }

// Writes what was drawn and where it differs, for a developer to look at;
// returns the lines naming both files.
std::string keepFailure(const std::string& scene, const Image& actual, const Comparison& comparison)
{
    std::filesystem::create_directories(failureFolder());
    platform::savePng(actualPath(scene).string(), actual);
    platform::savePng(differencePath(scene).string(), comparison.difference);
    return "drawn: " + actualPath(scene).string() + "\ndifferences (magenta): " + differencePath(scene).string();
}

// A scene that matches leaves no pictures of an earlier failure behind to mislead.
void forgetFailure(const std::string& scene)
{
    std::filesystem::remove(actualPath(scene));
    std::filesystem::remove(differencePath(scene));
}

void storeReference(const std::string& scene, const Image& actual)
{
    const std::filesystem::path stored = referencePath(scene);
    std::filesystem::create_directories(stored.parent_path());
    platform::savePng(stored.string(), actual);
    std::cout << "stored " << stored.string() << "\n";
    forgetFailure(scene);
}

void expectMatchesReference(const std::string& scene, const Image& actual)
{
    const std::filesystem::path stored = referencePath(scene);
    if (!std::filesystem::exists(stored)) {
        ADD_FAILURE() << "no reference image " << stored.string() << "; run bash " << updateScript << " to draw it";
        return;
    }
    const Image reference = platform::loadPng(stored.string());
    ASSERT_EQ(reference.width, actual.width) << stored.string();
    ASSERT_EQ(reference.height, actual.height) << stored.string();
    const Comparison comparison = compare(reference, actual);
    if (comparison.differingPixels <= allowedDifferingPixels) {
        forgetFailure(scene);
        return;
    }
    ADD_FAILURE() << scene << ": " << comparison.differingPixels << " pixels differ from " << stored.string()
                  << " by more than " << channelTolerance << " in a channel (at most " << allowedDifferingPixels
                  << " may)\n"
                  << keepFailure(scene, actual, comparison) << "\nIf the change is meant, run bash " << updateScript
                  << " and review the pictures.";
}

// Compares the frame on screen with the scene's stored picture, or stores it
// when the update variable is set.
void expectFrameMatches(const std::string& scene)
{
    const Image actual = readFrame();
    if (isSet(updateVariable))
        storeReference(scene, actual);
    else
        expectMatchesReference(scene, actual);
}

// The star field twinkles in every frame of a menu or a game, and that state
// lives as long as the process. A scene draws its stored picture only from the
// sky as it was built, with no step taken yet, which the test environment puts
// back before every test: a twinkling star (amplitude between 0 and 1; the
// never-written slot has 0) then still has the full brightness it was made
// with.
bool skyAsBuilt()
{
    for (int layer = 0; layer < 2; ++layer)
        for (const Particle& star : backgroundLayer(layer).particles)
            if (star.initialLife > 0.0f && star.initialLife < 1.0f && star.a != 1.0f)
                return false;
    return true;
}

// Frames every 10 ms, at the pace the game was tuned for, with the keys the
// scene holds.
class SceneClock {
public:
    Frame next()
    {
        now_ += Frame::nominalMs;
        return Frame::at(now_, Frame::nominalMs, held_);
    }

    void hold(Key key) { held_.setDown(key, true); }
    uint32_t now() const { return now_; }

private:
    uint32_t now_ = startClock;
    Controls held_;
};

class ReferenceImageTest : public HighScoreFolderTest {
protected:
    void SetUp() override
    {
        HighScoreFolderTest::SetUp();
        ASSERT_TRUE(skyAsBuilt()) << "the star field twinkled before the scene began";
        gameRandom::seed(20240611);
    }

    SceneClock clock;
};

// The pieces of a hit asteroid, newest first, as the collection reports them.
std::vector<Asteroid*> splitAsteroid(Session& session, Asteroid& asteroid)
{
    std::vector<Asteroid*> pieces;
    session.asteroids.split(asteroid, session.ship, session.level, &pieces);
    return pieces;
}

// Breaks the first `count` big asteroids into medium pieces and the first of
// each pair into small ones, so that bursts of both kinds fly.
void breakField(Session& session, int count)
{
    std::vector<Asteroid*> bigOnes;
    for (Asteroid& asteroid : session.asteroids.asteroids)
        bigOnes.push_back(&asteroid);
    for (int i = 0; i < count && i < int(bigOnes.size()); ++i)
        splitAsteroid(session, *splitAsteroid(session, *bigOnes[size_t(i)]).front());
}

// Six pixels that all differ, in every channel, from their neighbours.
Image sixPixels(uint8_t alpha)
{
    Image image;
    image.width = 3;
    image.height = 2;
    for (uint8_t i = 0; i < 6; ++i)
        image.rgba.insert(image.rgba.end(), {uint8_t(40 * i + 1), uint8_t(250 - 30 * i), uint8_t(i * i), alpha});
    return image;
}

std::string loadError(const std::string& path)
{
    try {
        platform::loadPng(path);
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no error";
}

const uint8_t* pixelAt(const Image& image, int x, int y)
{
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

// The pictures go through these files and this read-back; a row or channel
// that came back in another place would make every comparison meaningless.
// The files are written in a scratch folder.
class ReferencePictureTest : public HighScoreFolderTest {};

} // namespace

TEST_F(ReferencePictureTest, EveryPixelComesBackFromItsFileInItsPlace)
{
    for (uint8_t alpha : {uint8_t(255), uint8_t(128)}) {
        SCOPED_TRACE(int(alpha));
        const Image written = sixPixels(alpha);
        platform::savePng("picture.png", written);
        const Image read = platform::loadPng("picture.png");
        EXPECT_EQ(read.width, 3);
        EXPECT_EQ(read.height, 2);
        EXPECT_EQ(read.rgba, written.rgba);
    }
}

TEST_F(ReferencePictureTest, AMissingOrDamagedFileIsAnErrorThatNamesIt)
{
    std::ofstream("damaged.png") << "no picture at all";
    for (const char* path : {"missing.png", "damaged.png"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(loadError(path).find(path), std::string::npos) << loadError(path);
    }
}

TEST_F(ReferencePictureTest, PixelsThatDoNotFillTheSizeAreNotWritten)
{
    Image image = sixPixels(255);
    image.rgba.pop_back();
    EXPECT_THROW(platform::savePng("short.png", image), platform::Error);
    EXPECT_FALSE(std::filesystem::exists("short.png"));
}

TEST_F(ReferencePictureTest, TheFrameStartsWithTheTopRowOfTheScreen)
{
    testing_support::clearScreen();
    // The top 100 rows, in the game's screen coordinates.
    render::fill({0, 0, float(frameWidth), 100}, render::screenFrame(), {1, 0, 0, 1});
    const Image frame = readFrame();
    struct Case {
        int x, y;
        uint8_t red;
    } cases[] = {{0, 0, 255}, {1023, 99, 255}, {0, 100, 0}, {1023, 767, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(pixelAt(frame, c.x, c.y)[0], c.red);
        EXPECT_EQ(pixelAt(frame, c.x, c.y)[0], testing_support::readPixel(c.x, c.y).r);
    }
}

// The last of the frames that `korvane --benchmark-scene menu
// --benchmark-frames 300 --seed 20240611` draws (the seed the fixture draws
// from): the ring long at rest, the stars as those frames twinkled them. The
// browser's test holds its page to this same picture.
TEST_F(ReferenceImageTest, MainMenuAtRest)
{
    MainMenu menu(0, testMenuPictures());
    for (int frame = 0; frame < 300; ++frame)
        menu.frame(Frame::at(uint32_t(frame) * Frame::nominalMs, Frame::nominalMs, Controls{}));
    ASSERT_TRUE(menu.ring.atRest());
    menu.draw(testLook());
    expectFrameMatches("main-menu");
}

// Level 10 with half the field broken: medium and small pieces with their
// bursts still flying, the ship turning and thrusting with triple cannons and
// invulnerable, volleys in the air, the UFO crossing with its shots, the
// power-up showing and both star layers with their images.
TEST_F(ReferenceImageTest, BusyLevelTen)
{
    SinglePlayerGame game(clock.now());
    Session& session = game.session;
    session.asteroids.clear();
    session.level = 10;
    session.newLevel();
    session.state = GameState::Playing;
    session.ship.cannons = true;
    session.ship.invulnerable = true;
    breakField(session, 6);
    session.ufo.launch();
    for (int shot = 0; shot < 3; ++shot)
        session.ufo.fire();
    session.special.appear();
    for (Key key : {Key::Space, Key::Up, Key::Left})
        clock.hold(key);
    for (int frame = 0; frame < 40; ++frame)
        game.frame(clock.next());
    ASSERT_EQ(session.state, GameState::Playing);
    ASSERT_TRUE(session.ufo.alive);
    ASSERT_FALSE(session.ufo.bullets.empty());
    ASSERT_FALSE(session.ship.bullets.empty());
    ASSERT_TRUE(session.special.visible);
    game.draw(testLook());
    expectFrameMatches("busy-level-10");
}

// The gauges are not clamped, so levels past either end are drawn too; the
// icon rows close up from five icons on.
TEST_F(ReferenceImageTest, HudGaugesAndIcons)
{
    struct Case {
        const char* scene;
        float shields, ammo;
        int lives, accuracyRounds;
    } cases[] = {
        {"hud-full", 1.0f, 1.0f, 2, 0},   {"hud-half", 0.5f, 0.5f, 5, 1},       {"hud-empty", 0.0f, 0.0f, 0, 4},
        {"hud-over", 1.25f, 1.25f, 8, 8}, {"hud-under", -0.25f, -0.25f, 1, 12},
    };
    SinglePlayerGame game(clock.now());
    Session& session = game.session;
    session.asteroids.clear();
    session.level = 7;
    session.score = 123450;
    session.message.timeLeft = -1.0f;
    game.view.flags.backgroundImages = false; // the busy scene shows them; here they would only add bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        session.ship.shields = c.shields;
        session.ship.ammo = c.ammo;
        session.ship.lives = c.lives;
        session.accuracyRounds = c.accuracyRounds;
        game.draw(testLook());
        expectFrameMatches(c.scene);
    }
}

// A full table: names of every length, one with a byte the table shows as '?',
// scores from seven digits down to one, two equal scores, and the fifth row
// marked as the result just entered.
TEST_F(ReferenceImageTest, HighScoreTable)
{
    HighScoreTable table = {
        entry(1250400, "Ilse", 24, 9), entry(987650, "Marek", 19, 6),
        entry(402300, "Q", 12, 3),     entry(402300, "Aurelian", 12, 2),
        entry(95000, "nova 7", 8, 1),  entry(43210, "Tam\x01sin", 5, 0),
        entry(12000, "", 3, 0),        entry(5400, "zz", 2, 0),
        entry(800, "Wendolyn", 1, 0),  entry(0, "-", 1, 0),
    };
    const HighScoreBytes bytes = encodeHighScores(table);
    writeFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    HighScoreScreen screen(clock.now(), &table[4]);
    for (int frame = 0; frame < 30; ++frame)
        screen.frame(clock.next());
    screen.draw(testLook());
    expectFrameMatches("high-scores");
}

// A duel in play without a network: both names and frag counts, the local ship
// thrusting and firing, the other ship coasting and turning with its shots in
// flight and the glow of a recent hit, a few rocks.
TEST_F(ReferenceImageTest, DuelInPlay)
{
    DuelGame game(clock.now());
    game.connected = true;
    DuelGame::copyName(game.ownName, "Ilse");
    DuelGame::copyName(game.opponentName, "Marek");
    game.ownFrags = 4;
    game.opponentFrags = 7;
    game.ship.x = -250.0f;
    game.ship.y = 120.0f;
    game.ship.angle = -30.0f;
    game.opponent.x = 260.0f;
    game.opponent.y = -140.0f;
    game.opponent.angle = 150.0f;
    game.opponent.velocity = PolarVector(200.0f, 40.0f);
    game.opponent.rotationSpeed = 45.0f;
    game.opponent.sinceHit = 0.5f; // still glowing from a hit
    struct Rock {
        float x, y;
    } rocks[] = {{-60.0f, -200.0f}, {120.0f, 180.0f}, {400.0f, 300.0f}, {-420.0f, -250.0f}};
    for (const Rock& rock : rocks) {
        Asteroid& asteroid = game.asteroids.add(std::make_unique<Asteroid>());
        asteroid.x = rock.x;
        asteroid.y = rock.y;
    }
    for (int i = 0; i < 3; ++i) {
        auto shot = std::make_unique<Bullet>(200.0f - 60.0f * float(i), -100.0f + 25.0f * float(i), 160.0f, 300.0f,
                                             1.0f, 0.5f, 0.5f);
        shot->id = i;
        game.opponent.bullets.pushFront(std::move(shot));
    }
    game.go();
    clock.hold(Key::Up);
    clock.hold(Key::Space);
    for (int frame = 0; frame < 40; ++frame)
        game.frame(clock.next());
    ASSERT_EQ(game.state, GameState::Playing);
    ASSERT_FALSE(game.ship.bullets.empty());
    game.draw(testLook());
    expectFrameMatches("duel");
}
