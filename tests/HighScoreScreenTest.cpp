#include <GL/gl.h>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "HighScoreTestFolder.h"
#include "game/HighScoreScreen.h"
#include "game/HighScoreTable.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "render/Canvas.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"
#include "view/EffectViews.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::currentFrame;
using testing_support::testFont;
using testing_support::testLook;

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
    render::finish();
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
        HighScoreFolderTest::TearDown();
    }
};

} // namespace

TEST_F(HighScoreScreenTest, EachHeadingIsUnderlinedInRedAtY125)
{
    struct Heading {
        const char* text;
        int x;
    } headings[] = {{"Name", 212}, {"Score", 397}, {"Level", 567}, {"Accuracy Rounds", 812}};
    HighScoreScreen screen(Clock::now());
    screen.draw(testLook());
    for (const Heading& heading : headings) {
        SCOPED_TRACE(heading.text);
        int half = testFont().textWidth(heading.text) / 2;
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
    screen.frame(currentFrame());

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
    before.draw(testLook());
    int litBefore = countPixels(firstName, isWhite);

    insertHighScore(entry(1234, "WWWWWWWW", 3, 1));
    HighScoreScreen after(Clock::now());
    after.draw(testLook());
    EXPECT_GT(countPixels(firstName, isWhite), litBefore + 50);
}

namespace {

bool isHighlight(uint8_t r, uint8_t g, uint8_t b) { return r > 200 && g > 150 && g < 230 && b < 120; }

Rect rowRect(int k, int left, int right) { return {left, 150 + 40 * k, right, 150 + 40 * k + 25}; }

// The whole back buffer, RGBA, bottom row first.
std::vector<uint8_t> readScreen()
{
    std::vector<uint8_t> pixels(size_t(1024 * 768) * 4);
    render::finish();
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A drawn table with the star field behind it taken away: counts the pixels
// in rect that pass the test where the bare sky does not.
class DrawnTable {
public:
    explicit DrawnTable(HighScoreScreen& screen)
    {
        render::clear();
        view::drawBackground(testing_support::pictures(), view::starsOnly);
        sky_ = readScreen();
        screen.draw(testLook());
        shown_ = readScreen();
    }

    template <typename Test>
    int count(Rect rect, Test test) const
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const size_t i = (size_t(767 - y) * 1024 + size_t(x)) * 4;
                n += test(shown_[i], shown_[i + 1], shown_[i + 2]) && !test(sky_[i], sky_[i + 1], sky_[i + 2]);
            }
        return n;
    }

private:
    std::vector<uint8_t> sky_, shown_;
};

} // namespace

// Every row starts with its place, "1." to "10.", right-aligned before the names.
TEST_F(HighScoreScreenTest, RowsAreNumberedOneToTen)
{
    HighScoreScreen screen(Clock::now());
    const DrawnTable table(screen);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(table.count(rowRect(k, 60, HighScoreScreen::rankRight + 2), isWhite), 15);
        EXPECT_EQ(table.count(rowRect(k, HighScoreScreen::rankRight + 2, 140), isWhite), 0) << "right-aligned";
    }
    const Rect firstColumns{60, 150, 90, 175}, tenthColumns{60, 510, 90, 535};
    EXPECT_GT(table.count(tenthColumns, isWhite), table.count(firstColumns, isWhite) + 10) << "10. is wider than 1.";
}

// After a game the new result's row, and only it, is drawn in the highlight
// colour; of two identical results the new one is the lower.
TEST_F(HighScoreScreenTest, TheResultJustEnteredIsHighlighted)
{
    insertHighScore(entry(5000, "Ann", 4, 1));
    insertHighScore(entry(3000, "Bo", 2, 0));
    const HighScoreEntry justMade = entry(3000, "Bo", 2, 0);
    insertHighScore(justMade);
    HighScoreScreen screen(Clock::now(), &justMade);
    const DrawnTable table(screen);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Rect row = rowRect(k, 0, 1024);
        if (k == 2) {
            EXPECT_GT(table.count(row, isHighlight), 60);
            EXPECT_EQ(table.count(row, isWhite), 0);
        } else {
            EXPECT_EQ(table.count(row, isHighlight), 0);
            EXPECT_GT(table.count(row, isWhite), 30);
        }
    }
    HighScoreScreen fromMenu(Clock::now());
    EXPECT_EQ(DrawnTable(fromMenu).count({0, 150, 1024, 550}, isHighlight), 0)
        << "no highlight when opened from the menu";
}

// A name that ends with the carriage return that confirmed it shows exactly
// as the name without it.
TEST_F(HighScoreScreenTest, ANameEndingInACarriageReturnShowsWithoutIt)
{
    HighScoreEntry withReturn = entry(100, "", 1, 0);
    std::memcpy(withReturn.name, "Bob\r", 5);
    HighScoreTable table{};
    table[0] = withReturn;
    const HighScoreBytes bytes = encodeHighScores(table);
    writeFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    HighScoreScreen shown(Clock::now());
    const DrawnTable returnDrawn(shown);

    insertHighScore(entry(100, "Bob", 1, 0)); // goes below it, into row 1
    HighScoreScreen plain(Clock::now());
    const DrawnTable plainDrawn(plain);
    std::vector<int> withReturnColumns, plainColumns;
    for (int x = 212 - 80; x < 212 + 80; ++x) {
        withReturnColumns.push_back(returnDrawn.count({x, 150, x + 1, 175}, isWhite));
        plainColumns.push_back(plainDrawn.count({x, 190, x + 1, 215}, isWhite));
    }
    EXPECT_EQ(withReturnColumns, plainColumns);
}

// With a FIFO where the table should be, the screen opens at once (nothing
// blocks in open) and says, between the rows and the hint, why it is empty.
TEST_F(HighScoreScreenTest, ATableThatCannotBeReadIsExplainedOnTheScreen)
{
    const Rect messageBand{100, 610, 924, 680};
    HighScoreScreen plain(Clock::now());
    plain.draw(testLook());
    const int litWithoutProblem = countPixels(messageBand, isWhite);
    const Rect belowBand{100, 690, 924, 720};
    const int litBelowWithoutProblem = countPixels(belowBand, isWhite);

    ASSERT_EQ(mkfifo(highScoreFileName, 0644), 0);
    HighScoreScreen explained(Clock::now());
    explained.draw(testLook());
    EXPECT_GT(countPixels(messageBand, isWhite), litWithoutProblem + 300) << "two lines of text";
    EXPECT_EQ(countPixels(belowBand, isWhite), litBelowWithoutProblem) << "clear of the hint below";
}
