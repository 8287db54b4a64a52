#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "core/Globals.h"
#include "game/HighScoreScreen.h"
#include "game/HighScoreTable.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "support/Frames.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::currentFrame;

namespace {

struct Rect {
    int left, top, right, bottom; // right and bottom exclusive, screen coordinates
};

// Counts the pixels of the back buffer inside rect that satisfy test.
template <typename Test>
int countPixels(Rect rect, Test test)
{
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<uint8_t> pixels(size_t(width * height) * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(rect.left, 768 - rect.bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        count += test(pixels[i], pixels[i + 1], pixels[i + 2]);
    return count;
}

bool isRed(uint8_t r, uint8_t g, uint8_t b) { return r > 150 && g < 90 && b < 90; }
bool isWhite(uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 200 && b > 200; }

class HighScoreScreenTest : public HighScoreFolderTest {
protected:
    void TearDown() override
    {
        Keyboard::releaseAll();
        backgroundImagesVisible = imagesWereVisible_;
        HighScoreFolderTest::TearDown();
    }

private:
    bool imagesWereVisible_ = backgroundImagesVisible;
};

} // namespace

TEST_F(HighScoreScreenTest, EachHeadingIsUnderlinedInRedAtY125)
{
    struct Heading {
        const char* text;
        int x;
    } headings[] = {{"Name", 212}, {"Score", 397}, {"Level", 567}, {"Accuracy Rounds", 812}};
    HighScoreScreen screen(Clock::now());
    screen.draw();
    for (const Heading& heading : headings) {
        SCOPED_TRACE(heading.text);
        int half = gameFont->textWidth(heading.text) / 2;
        EXPECT_GT(countPixels({heading.x - half + 2, 124, heading.x + half - 2, 127}, isRed), half)
            << "a red line runs under the whole heading";
        EXPECT_EQ(countPixels({heading.x - half - 12, 124, heading.x - half - 2, 127}, isRed), 0);
        EXPECT_EQ(countPixels({heading.x + half + 2, 124, heading.x + half + 12, 127}, isRed), 0);
        EXPECT_EQ(countPixels({heading.x - half, 128, heading.x + half, 148}, isRed), 0);
    }
}

TEST_F(HighScoreScreenTest, EnterClosesOnlyAfter300Milliseconds)
{
    HighScoreScreen screen(Clock::now());
    backgroundImagesVisible = true;
    screen.frame(currentFrame());
    EXPECT_FALSE(backgroundImagesVisible);

    // The Enter that ended the name entry may still be held when the screen opens.
    Keyboard::setDown(Key::Enter, true);
    Clock::advance(300);
    screen.frame(currentFrame());
    EXPECT_TRUE(screen.isRunning());
    Clock::advance(1);
    screen.frame(currentFrame());
    EXPECT_FALSE(screen.isRunning());
}

TEST_F(HighScoreScreenTest, AnInsertedEntryShowsInTheFirstRowOfTheNextScreen)
{
    const Rect firstName{212 - 60, 150, 212 + 60, 175};
    HighScoreScreen before(Clock::now());
    before.draw();
    int litBefore = countPixels(firstName, isWhite);

    insertHighScore(entry(1234, "WWWWWWWW", 3, 1));
    HighScoreScreen after(Clock::now());
    after.draw();
    EXPECT_GT(countPixels(firstName, isWhite), litBefore + 50);
}

// With a FIFO where the table should be, the screen opens at once (nothing
// blocks in open) and says, between the rows and the hint, why it is empty.
TEST_F(HighScoreScreenTest, ATableThatCannotBeReadIsExplainedOnTheScreen)
{
    const Rect messageBand{100, 610, 924, 680};
    HighScoreScreen plain(Clock::now());
    plain.draw();
    const int litWithoutProblem = countPixels(messageBand, isWhite);
    const Rect belowBand{100, 690, 924, 720};
    const int litBelowWithoutProblem = countPixels(belowBand, isWhite);

    ASSERT_EQ(mkfifo(highScoreFileName, 0644), 0);
    HighScoreScreen explained(Clock::now());
    explained.draw();
    EXPECT_GT(countPixels(messageBand, isWhite), litWithoutProblem + 300) << "two lines of text";
    EXPECT_EQ(countPixels(belowBand, isWhite), litBelowWithoutProblem) << "clear of the hint below";
}
