#include <GL/gl.h>
#include <cmath>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "menus/MainMenu.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::currentFrame;

namespace {

constexpr float radiansToDegrees = 57.29578f;

int framesUntilAtRest(MainMenu& menu)
{
    int frames = 0;
    while (menu.ring.ringSpeed != 0.0f && frames < 1000) {
        menu.updateRing();
        ++frames;
    }
    return frames;
}

// Presses a key for one frame of the menu, long enough after the last press.
void pressFor(MainMenu& menu, Key key)
{
    Clock::advance(400);
    Keyboard::setDown(key, true);
    menu.handleKeys(currentFrame());
    Keyboard::setDown(key, false);
}

class MainMenuTest : public ::testing::Test {
protected:
    void TearDown() override { Keyboard::releaseAll(); }
};

} // namespace

TEST_F(MainMenuTest, OpeningSwingStopsShortOfTheTarget)
{
    MainMenu menu(Clock::now());
    EXPECT_EQ(framesUntilAtRest(menu), 65);
    EXPECT_NEAR(menu.ring.ringAngle * radiansToDegrees, -1.33, 0.01);
    EXPECT_EQ(menu.items.selected, 0);
}

TEST_F(MainMenuTest, AStepStopsAboutAHundredthOfADegreeShortAndShortfallsAddUp)
{
    MainMenu menu(Clock::now());
    framesUntilAtRest(menu);
    float start = menu.ring.ringAngle;
    pressFor(menu, Key::Down);
    EXPECT_EQ(menu.items.selected, 1);
    EXPECT_EQ(framesUntilAtRest(menu), 25);
    EXPECT_NEAR((start - menu.ring.ringAngle) * radiansToDegrees, 8.0 - 0.04, 0.01);

    pressFor(menu, Key::Down);
    framesUntilAtRest(menu);
    EXPECT_NEAR((start - menu.ring.ringAngle) * radiansToDegrees, 16.0 - 0.08, 0.02);
}

TEST_F(MainMenuTest, KeysActOnlyAtRestAndWithinTheList)
{
    MainMenu menu(Clock::now());
    pressFor(menu, Key::Down);
    EXPECT_EQ(menu.items.selected, 0) << "the ring is still swinging in";

    framesUntilAtRest(menu);
    pressFor(menu, Key::Up);
    EXPECT_EQ(menu.items.selected, 0) << "Up on the first entry does nothing";
    EXPECT_EQ(menu.ring.ringSpeed, 0.0f);

    Clock::advance(400);
    Keyboard::setDown(Key::Up, true);
    Keyboard::setDown(Key::Down, true);
    menu.handleKeys(currentFrame());
    EXPECT_EQ(menu.items.selected, 1) << "Down acts; nothing else moves the ring in that frame";
    Keyboard::releaseAll();

    for (int i = 0; i < 5; ++i) {
        framesUntilAtRest(menu);
        pressFor(menu, Key::Down);
    }
    EXPECT_EQ(menu.items.selected, 3) << "Down on the last entry does nothing";
}

TEST_F(MainMenuTest, NoKeyIsAcceptedInTheFirst300Milliseconds)
{
    MainMenu menu(Clock::now());
    framesUntilAtRest(menu);
    Clock::advance(300);
    Keyboard::setDown(Key::Down, true);
    menu.handleKeys(currentFrame());
    EXPECT_EQ(menu.items.selected, 0);
    Clock::advance(1);
    menu.handleKeys(currentFrame());
    EXPECT_EQ(menu.items.selected, 1);
}

TEST_F(MainMenuTest, EnterOnQuitEndsTheMenuLoop)
{
    MainMenu menu(Clock::now());
    for (int i = 0; i < 3; ++i) {
        framesUntilAtRest(menu);
        pressFor(menu, Key::Down);
    }
    framesUntilAtRest(menu);
    ASSERT_EQ(menu.items.selected, MainMenu::QuitEntry);
    ASSERT_TRUE(menu.isRunning());
    pressFor(menu, Key::Enter);
    EXPECT_FALSE(menu.isRunning());
}

TEST_F(MainMenuTest, EntriesSitOnTheRingAndTheSelectedOneIsUnderlinedAt399)
{
    MainMenu menu(Clock::now());
    framesUntilAtRest(menu);
    menu.ring.ringSpeed = 0.001f; // one more layout pass at the resting angle
    menu.ring.targetAngle = menu.ring.ringAngle;
    menu.updateRing();
    menu.ring.ringSpeed = 0.0f;
    const MenuItem* first = menu.items[0];
    EXPECT_NEAR(first->x, std::cos(menu.ring.ringAngle) * 300 + 341, 0.01);
    EXPECT_NEAR(first->y, std::sin(menu.ring.ringAngle) * 300 + 384, 0.01);

    menu.draw();
    auto isRed = [](testing_support::Pixel p) { return p.r > 150 && p.g < 90 && p.b < 90; };
    auto redAlong = [&](int y) {
        int red = 0;
        for (int x = int(first->x); x < int(first->x) + gameFont->textWidth(first->text); ++x)
            red += isRed(testing_support::readPixel(x, y));
        return red;
    };
    int width = gameFont->textWidth(first->text);
    EXPECT_GT(redAlong(398) + redAlong(399), width / 2) << "the red underline runs along y 399";
    EXPECT_EQ(redAlong(420), 0);
}
