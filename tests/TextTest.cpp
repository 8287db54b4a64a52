/*
 * Checks timed keys, screen messages, the blinking text cursor, number formatting and the printing
 * of text. The logic tests drive their objects by hand, through the global clock and keyboard or
 * through explicit time steps, and look only at the resulting state. The drawing tests clear the
 * screen, render with the test font and read the pixels back, either as the lit extent of a band
 * of rows or as a whole block. Whatever was drawn earlier would still count as lit, so the
 * clearing has to come before each picture that is measured.
 */
#include <GL/gl.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "core/ScreenMessage.h"
#include "core/Text.h"
#include "core/TextCursor.h"
#include "core/TimedKey.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::clearScreen;
using testing_support::readPixel;
using testing_support::testFont;

namespace {

// Leftmost and rightmost lit columns of a band of rows.
std::pair<int, int> litColumns(int top, int bottom)
{
    std::vector<uint8_t> rows(1024 * (bottom - top) * 4);
    render::finish();
    // OpenGL counts rows from the bottom of the 768-row screen, so the band from 100 to 130 starts
    // at its row 638. The rows arrive upside down, which does not matter when only columns are
    // collected.
    glReadPixels(0, 768 - bottom, 1024, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // These start values survive when nothing is lit, so an empty band returns 1024 and -1, and
    // callers can test the right end for -1.
    int left = 1024, right = -1;
    for (int row = 0; row < bottom - top; ++row)
        for (int x = 0; x < 1024; ++x)
            if (rows[(row * 1024 + x) * 4] > 100) {
                // A pixel counts as lit by its red channel alone, which is enough for white text.
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// The RGBA pixels of a block of the screen, top row first.
std::vector<uint8_t> readBlock(int left, int top, int width, int height)
{
    std::vector<uint8_t> flipped(size_t(width) * size_t(height) * 4);
    render::finish();
    // A block with top 180 and height 80 starts at OpenGL row 768 - 180 - 80 = 508, which is its
    // lowest row on the screen.
    glReadPixels(left, 768 - top - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    std::vector<uint8_t> rows(flipped.size());
    // Row 0 of the result is copied from the last row read, turning the picture the right way up
    // so that offsets can be added to the top.
    for (int row = 0; row < height; ++row)
        std::copy_n(&flipped[size_t(height - 1 - row) * size_t(width) * 4], size_t(width) * 4,
                    &rows[size_t(row) * size_t(width) * 4]);
    return rows;
}

} // namespace

TEST(TimedKey, AcceptsAPressOnlyAfterItsIntervalAndRestartsIt)
{
    Clock::set(5000);
    // The construction time counts as the last press, so the first interval runs from 5000
    // although nothing has been pressed.
    TimedKey key(Key::Enter, 300, Clock::now());
    Keyboard::setDown(Key::Enter, true);
    Clock::set(5300);
    EXPECT_FALSE(key.fire(testing_support::currentFrame()))
        << "300 ms after construction is not yet more than the interval";
    Clock::set(5301);
    EXPECT_TRUE(key.fire(testing_support::currentFrame()));
    EXPECT_EQ(key.lastPress, 5301u);
    // Only 199 ms have passed since the accepted press at 5301, so the key waits even though it
    // was held down throughout.
    Clock::set(5500);
    EXPECT_FALSE(key.fire(testing_support::currentFrame()));
    Keyboard::setDown(Key::Enter, false);
    // At 699 ms after the last press the interval is long over, so only the key being up can stop
    // it. The failed attempt leaves the stored time alone.
    Clock::set(6000);
    EXPECT_FALSE(key.fire(testing_support::currentFrame())) << "a key that is up never fires";
    EXPECT_EQ(key.lastPress, 5301u);
}

TEST(TimedKey, ComparesTheClockAsUnsigned32Bit)
{
    // Near the wrap of the 32-bit clock the sum wraps and the key fires at once,
    // exactly as the unsigned comparison says.
    Clock::set(0xFFFFFF00u);
    // 0xFFFFFF00 is 256 below the wrap, so adding 300 gives 44. The clock is far above 44, and the
    // key fires with no time elapsed.
    TimedKey key(Key::Space, 300, Clock::now());
    Keyboard::setDown(Key::Space, true);
    EXPECT_TRUE(key.fire(testing_support::currentFrame()));
    // The keyboard is global, so a key left down here would still be down in the tests that
    // follow.
    Keyboard::releaseAll();
}

TEST(ScreenMessage, ExpiresOnlyWhenTransientAndBelowZero)
{
    ScreenMessage message;
    EXPECT_EQ(message.text(), "Default Message");
    EXPECT_FALSE(message.isExpired()) << "a fresh message with 0 s left still shows";
    message.update(0.01f);
    EXPECT_TRUE(message.isExpired());

    message.setText("Paused");
    // The flag has to be set after the text, because setText clears it.
    message.persistent = true;
    message.update(10.0f);
    EXPECT_FALSE(message.isExpired());

    // setText leaves the remaining time as it was, so a caller reusing a message must also give it
    // new time, as the next block does.
    message.setText("Extra Life");
    EXPECT_FALSE(message.persistent) << "setText makes a message transient again";
    EXPECT_TRUE(message.isExpired()) << "its time had already run out";

    // "Go!" stands for its whole second and a half of frames, and no longer
    // (steps a float holds exactly).
    message.setText("Go!");
    message.timeLeft = 1.5f;
    // The time left goes 0.5, 0.25, 0. Zero still shows, since only a value below zero expires.
    for (const float dt : {1.0f, 0.25f, 0.25f}) {
        message.update(dt);
        EXPECT_FALSE(message.isExpired()) << message.timeLeft << " s left";
    }
    EXPECT_EQ(message.timeLeft, 0.0f);
    message.update(0.0078125f);
    EXPECT_TRUE(message.isExpired()) << "gone in the frame after its time";
}

// The cursor's rules alone, with no picture: half a second on, half off,
// counted in the frames' time (steps a float holds exactly); a key shows it at once, and a refusal keeps it
// on (and red) for a second and a half whatever the blink says.
TEST(TextCursor, BlinksOnFrameTimeAndARefusalKeepsItOn)
{
    // The last two fields are the state expected after the action; the time step is used by
    // Advance alone.
    struct Step {
        const char* what;
        enum { Advance, Show, Refuse } action;
        float dt;
        bool on;
        bool refusal;
    } steps[] = {
        {"fresh", Step::Advance, 0.0f, true, false},
        {"before half a second", Step::Advance, 0.375f, true, false},
        {"at half a second", Step::Advance, 0.125f, false, false},
        {"off until the second is full", Step::Advance, 0.375f, false, false},
        {"on again after a second", Step::Advance, 0.125f, true, false},
        {"into the next off half", Step::Advance, 0.75f, false, false},
        {"a key shows it at once", Step::Show, 0.0f, true, false},
        {"and it blinks afresh from there", Step::Advance, 0.5f, false, false},
        {"a refused character", Step::Refuse, 0.0f, true, true},
        {"on through its off half", Step::Advance, 0.75f, true, true},
        {"still, before 1.5 s", Step::Advance, 0.625f, true, true},
        {"the refusal is over at 1.5 s", Step::Advance, 0.125f, false, false},
        {"and the blink goes on", Step::Advance, 0.5f, true, false},
    };
    // One cursor runs through all the rows, so each row starts from the state the previous one
    // left, and inserting or moving a row shifts everything after it.
    TextCursor cursor;
    // A refusal also restarts the blink. It comes when the cursor is half a second into its cycle;
    // had the cycle simply run on, 1.5 s later it would stand at 2.0 and be on. The table expects
    // off, which is 1.5 s counted from the refusal, and on again at 2.0.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.action == Step::Show)
            cursor.show();
        else if (step.action == Step::Refuse)
            cursor.refuse();
        else
            cursor.advance(step.dt);
        EXPECT_EQ(cursor.isOn(), step.on);
        EXPECT_EQ(cursor.showsRefusal(), step.refusal);
    }
}

TEST(FormatNumber, WritesThePrefixAndTheSignedValue)
{
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
    // the minus sign is applied only after the literal.
    struct Case {
        const char* prefix;
        int value;
        const char* expected;
    } cases[] = {
        {"", -5, "-5"},
        {"Score: ", 0, "Score: 0"},
        {"Level: ", 12, "Level: 12"},
        {"", 2147483647, "2147483647"},
        {"", -2147483647 - 1, "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.prefix, c.value), c.expected);
}

// The bar stands two pixels wide with its left edge exactly at x, inset three
// pixels from the top and bottom of its line; white, red while a refusal
// shows, and not there at all while the blink has it off.
TEST(TextDrawing, ACursorIsATwoPixelBarOnItsLineAtXInItsColour)
{
    // The block begins 20 pixels to the left of and above the cursor, so a bar drawn too far that
    // way is caught by the bounds instead of falling outside the picture.
    constexpr int x = 300, y = 200, left = 280, top = 180, width = 60, height = 80;
    const int lineHeight = testFont().lineHeight();
    struct Case {
        const char* state;
        // Lambdas without captures convert to this plain function pointer; each brings a fresh
        // cursor into the state under test.
        void (*setUp)(TextCursor&);
        bool shown;
        bool red;
    } cases[] = {
        {"on", [](TextCursor&) {}, true, false},
        {"refusing", [](TextCursor& c) { c.refuse(); }, true, true},
        {"off", [](TextCursor& c) { c.advance(TextCursor::blinkSeconds); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        TextCursor cursor;
        c.setUp(cursor);
        clearScreen();
        render::drawCursor(cursor, testFont(), x, y);
        const std::vector<uint8_t> block = readBlock(left, top, width, height);
        // The bounds start inverted, so a block with nothing lit leaves maxX at -1, which the
        // hidden case relies on.
        int minX = 1024, maxX = -1, minY = 768, maxY = -1;
        bool allInColour = true;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const uint8_t* p = &block[size_t(row * width + column) * 4];
                // White and red both have a strong red channel, so it decides whether a pixel
                // belongs to the bar; green and blue then tell the two colours apart.
                if (p[0] < 100)
                    continue;
                minX = std::min(minX, left + column), maxX = std::max(maxX, left + column);
                minY = std::min(minY, top + row), maxY = std::max(maxY, top + row);
                // One wrong pixel is enough to fail. Green and blue between 100 and 200 fit
                // neither colour.
                allInColour = allInColour && (c.red ? p[1] < 100 && p[2] < 100 : p[1] > 200 && p[2] > 200);
            }
        if (!c.shown) {
            EXPECT_EQ(maxX, -1) << "nothing drawn";
            continue;
        }
        EXPECT_EQ(minX, x);
        EXPECT_EQ(maxX, x + 1);
        EXPECT_EQ(minY, y + 3);
        // The last row of the line is y + lineHeight - 1, and the inset takes off three more. A
        // line height of 30 would give rows 203 to 226, 24 in all.
        EXPECT_EQ(maxY, y + lineHeight - 4);
        EXPECT_TRUE(allInColour) << (c.red ? "red" : "white");
    }
}

// A message is its text printed centred at its place, exactly as printCenter
// prints it, for as long as it has not expired; a persistent one stays.
TEST(TextDrawing, AMessageIsItsTextCentredAtItsPlaceUntilItExpires)
{
    // The block spans columns 200 to 823, symmetric about the message's centre at 512.
    constexpr int left = 200, top = 280, width = 624, height = 120;
    clearScreen();
    render::printCenter(testFont(), 512, 300, "Round Beginning\nGet ready", 1, render::white);
    const std::vector<uint8_t> printed = readBlock(left, top, width, height);
    clearScreen();
    const std::vector<uint8_t> blank = readBlock(left, top, width, height);
    // If the reference print had missed the block, both pictures would be equal and the cases
    // below could not tell shown from hidden, so the test stops here.
    ASSERT_NE(printed, blank);

    struct Case {
        const char* state;
        float timeLeft;
        bool persistent;
        bool shown;
    } cases[] = {
        {"with time left", 1.5f, false, true},
        {"at no time left", 0.0f, false, true},
        {"expired", -0.01f, false, false},
        {"persistent, past its time", -5.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ScreenMessage message;
        message.setText("Round Beginning\nGet ready");
        message.x = 512;
        message.y = 300;
        message.timeLeft = c.timeLeft;
        // Set after setText, which would otherwise reset it to false and let the last case expire.
        message.persistent = c.persistent;
        clearScreen();
        render::drawMessage(message, testFont());
        EXPECT_TRUE(readBlock(left, top, width, height) == (c.shown ? printed : blank));
    }
}

TEST(FontRendering, CentredLinesAreEachCentredOnX)
{
    clearScreen();
    const std::string text = "Game Over\n\nPress R to restart";
    render::printCenter(testFont(), 512, 100, text, 1);
    // The distance from one line to the next is the font's line height plus the spacing of 1
    // passed to printCenter.
    int line = testFont().lineHeight() + 1;

    // Each band holds exactly one line of the text, the second being the empty one between the two
    // newlines.
    auto [firstLeft, firstRight] = litColumns(100, 100 + line);
    auto [emptyLeft, emptyRight] = litColumns(100 + line, 100 + 2 * line);
    auto [thirdLeft, thirdRight] = litColumns(100 + 2 * line, 100 + 3 * line);

    // The midpoint of the lit columns may miss the centre by a few pixels, because glyphs need not
    // fill their whole advance width.
    EXPECT_NEAR((firstLeft + firstRight) / 2.0, 512, 3);
    EXPECT_EQ(emptyRight, -1) << "the empty line keeps its height and draws nothing";
    EXPECT_NEAR((thirdLeft + thirdRight) / 2.0, 512, 3);
    // The lines differ in width, so centring the text as one block with a common left edge would
    // push at least one midpoint off 512.
    EXPECT_GT(thirdRight - thirdLeft, firstRight - firstLeft);
    EXPECT_NEAR(thirdRight - thirdLeft, testFont().textWidth("Press R to restart"), 4);
}

TEST(FontRendering, LeftAndRightAlignmentAnchorTheLineEnds)
{
    clearScreen();
    // The two words stand on different rows, so each band measured below contains only one of
    // them.
    render::printLeft(testFont(), 100, 300, "Shields", 1);
    render::printRight(testFont(), 900, 400, "Ammo", 1);
    auto [left, leftEnd] = litColumns(300, 300 + testFont().lineHeight());
    auto [rightStart, right] = litColumns(400, 400 + testFont().lineHeight());
    EXPECT_NEAR(left, 100, 3);
    EXPECT_NEAR(right, 900, 3);
    // This also catches a word that was not drawn: an empty band gives 1024 and -1, which fails
    // the comparison.
    EXPECT_GT(leftEnd, left);
    EXPECT_LT(rightStart, right);
}
