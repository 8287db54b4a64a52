#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "core/GameRandom.h"
#include "game/Hud.h"
#include "game/SinglePlayerGame.h"
#include "platform/Clock.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using testing_support::testLook;

namespace {

struct Rect {
    int left, top, right, bottom; // right and bottom exclusive, screen coordinates
};

// The RGB bytes of the back buffer inside rect.
std::vector<uint8_t> readRect(Rect rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint8_t> pixels(size_t(width * height) * 3);
    render::finish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(rect.left, 768 - rect.bottom, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int countDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return count;
}

// The screen place of icon i of a row of n between top and bottom.
Rect iconRect(int i, int n, int top, int bottom)
{
    const int right = static_cast<int>(hud::iconRightEdge(i, n));
    return {right - hud::iconSize, top, right, bottom};
}

constexpr int lifeTop = 5, lifeBottom = 50, accuracyTop = 50, accuracyBottom = 95;

// The game screen is drawn twice, once with the icon counts under test and once
// without icons; whatever differs in a rectangle was drawn by an icon there.
class HudTest : public HighScoreFolderTest {
protected:
    void SetUp() override
    {
        HighScoreFolderTest::SetUp();
        gameRandom::seed(99);
        platform::Clock::set(400000);
        game = std::make_unique<SinglePlayerGame>(platform::Clock::now());
    }

    void TearDown() override
    {
        game.reset();
        HighScoreFolderTest::TearDown();
    }

    // Pixels in rect that icons change, for the given number of lives and rounds.
    int iconPixels(Rect rect, int lives, int rounds)
    {
        game->session.ship.lives = 0;
        game->session.accuracyRounds = 0;
        game->draw(testLook());
        const std::vector<uint8_t> bare = readRect(rect);
        game->session.ship.lives = lives;
        game->session.accuracyRounds = rounds;
        game->draw(testLook());
        return countDifferences(bare, readRect(rect));
    }

    std::unique_ptr<SinglePlayerGame> game;
};

} // namespace

TEST(HudLayout, IconsSitSixtyPixelsApartUntilTheRowWouldReachPast250Pixels)
{
    struct Case {
        int count;
        std::vector<float> rightEdges;
    } cases[] = {
        {1, {1019.0f}},
        {4, {1019.0f, 959.0f, 899.0f, 839.0f}},
        {5, {1019.0f, 969.0f, 919.0f, 869.0f, 819.0f}},
        {8, {1019.0f, 987.75f, 956.5f, 925.25f, 894.0f, 862.75f, 831.5f, 800.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        for (int i = 0; i < c.count; ++i)
            EXPECT_FLOAT_EQ(hud::iconRightEdge(i, c.count), c.rightEdges[size_t(i)]) << "icon " << i;
    }
}

TEST(HudLayout, StatusTextListsLevelAndScoreAndTheFrameRateOnlyWhenShown)
{
    EXPECT_EQ(hud::statusText(1, 0, false, 61), "Korvane\nLevel: 1\nScore: 0\n");
    EXPECT_EQ(hud::statusText(3, 12500, true, 57), "Korvane\nLevel: 3\nScore: 12500\nFPS: 57");
}

TEST_F(HudTest, ANewGameShowsTwoSpareShipsTopRightAndNoAccuracyIcon)
{
    const int lives = game->session.ship.lives;
    ASSERT_EQ(lives, 2);
    EXPECT_GT(iconPixels(iconRect(0, 2, lifeTop, lifeBottom), lives, 0), 200);
    EXPECT_GT(iconPixels(iconRect(1, 2, lifeTop, lifeBottom), lives, 0), 200);
    EXPECT_EQ(iconPixels({800, lifeTop, 914, lifeBottom}, lives, 0), 0) << "nothing left of the second icon";
    EXPECT_EQ(iconPixels({800, accuracyTop, 1024, accuracyBottom}, lives, 0), 0) << "no accuracy round yet";
}

TEST_F(HudTest, FiveIconsCloseUpToFiftyPixelsAndAccuracyRoundsFillTheRowBelow)
{
    EXPECT_GT(iconPixels(iconRect(4, 5, lifeTop, lifeBottom), 5, 0), 200);
    EXPECT_EQ(iconPixels({700, lifeTop, 774, lifeBottom}, 5, 0), 0) << "the fifth icon ends at x 774";
    EXPECT_GT(iconPixels(iconRect(0, 1, accuracyTop, accuracyBottom), 0, 1), 200);
    EXPECT_EQ(iconPixels({974, lifeTop, 1024, lifeBottom}, 0, 1), 0) << "accuracy icons stay in their row";
}

// An asteroid drifting under the status lines or the centred message leaves
// every pixel of their letters white: the text is drawn over it.
TEST_F(HudTest, TheStatusLinesAndTheMessageStayOverAnAsteroidThatPassesUnderThem)
{
    struct Case {
        const char* what;
        Rect text;
        float asteroidX, asteroidY; // arena coordinates of an asteroid over the text
    } cases[] = {
        // Each asteroid lies over letters but over none of the sky's bright
        // stars inside the rectangle: a star it hid would count as a lost
        // letter pixel.
        {"status lines", {6, 6, 130, 80}, -432.0f, -360.0f},
        {"message", {440, 384, 584, 410}, -24.0f, -7.0f},
    };
    const auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->session.asteroids.clear();
        game->session.showPersistent("Level: 1");
        game->draw(testLook());
        const std::vector<uint8_t> alone = readRect(c.text);
        gameRandom::seed(99); // the same rock, turned the same way, for every case
        Asteroid& asteroid = game->session.asteroids.add(std::make_unique<Asteroid>());
        asteroid.x = c.asteroidX;
        asteroid.y = c.asteroidY;
        game->draw(testLook());
        const std::vector<uint8_t> covered = readRect(c.text);
        int letterPixels = 0, keptWhite = 0;
        for (size_t i = 0; i < alone.size(); i += 3)
            if (white(&alone[i])) {
                ++letterPixels;
                keptWhite += white(&covered[i]);
            }
        ASSERT_GT(letterPixels, 100);
        EXPECT_GT(countDifferences(alone, covered), 500) << "the asteroid lies under the text";
        EXPECT_EQ(keptWhite, letterPixels);
    }
}

TEST_F(HudTest, TheFrameRateCountsEveryFrameInWindowsOfOverASecond)
{
    for (int i = 0; i < 25; ++i) {
        platform::Clock::advance(40);
        game->view.countFrame(platform::Clock::now());
    }
    EXPECT_EQ(game->view.fps, 0) << "exactly 1000 ms does not close the window";
    EXPECT_EQ(game->view.fpsFrames, 25);
    platform::Clock::advance(1);
    game->view.countFrame(platform::Clock::now());
    EXPECT_EQ(game->view.fps, 26) << "the frame that closes the window counts";
    EXPECT_EQ(game->view.fpsFrames, 0);
}
