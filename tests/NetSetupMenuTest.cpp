#include <gtest/gtest.h>

#include "core/Globals.h"
#include "menus/NetSetupMenu.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::currentFrame;
using Page = NetSetupMenu::Page;
using EditField = NetSetupMenu::EditField;

namespace {

class NetSetupMenuTest : public ::testing::Test {
protected:
    void TearDown() override { Keyboard::releaseAll(); }

    void settle()
    {
        for (int frame = 0; frame < 200 && !menu.ring.atRest(); ++frame)
            menu.updateRing();
    }

    // Holds a key for one frame of the menu, long after its last press.
    void hold(Key key)
    {
        Clock::advance(400);
        Keyboard::setDown(key, true);
        menu.handleKeys(currentFrame());
        Keyboard::setDown(key, false);
    }

    void selectAndChoose(int entry)
    {
        settle();
        for (int i = 0; i < entry; ++i) {
            hold(Key::Down);
            settle();
        }
        hold(Key::Enter);
        settle();
    }

    // A key press from the event pump, which the menu takes with its next frame.
    void press(Key key, int character)
    {
        Keyboard::press(key, character);
        menu.frame(frames.read());
    }

    void type(const std::string& text)
    {
        for (char c : text)
            press(Key::Unknown, static_cast<unsigned char>(c));
    }

    NetSetupMenu menu{Clock::now()};
    LiveInput frames;
};

} // namespace

TEST_F(NetSetupMenuTest, PagesFollowTheEntriesAndBackReturns)
{
    selectAndChoose(0);
    EXPECT_EQ(menu.page, Page::Host);
    selectAndChoose(3);
    EXPECT_EQ(menu.page, Page::Top);
    EXPECT_EQ(menu.topItems.selected, 0) << "a page change selects the first entry again";
    selectAndChoose(1);
    EXPECT_EQ(menu.page, Page::Join);
    selectAndChoose(3);
    selectAndChoose(2);
    EXPECT_FALSE(menu.isRunning()) << "Back on the top page leaves the menu";
}

TEST_F(NetSetupMenuTest, NameEditReplacesTheOldTextStopsAt15AndIgnoresEnter)
{
    selectAndChoose(0);
    selectAndChoose(1);
    ASSERT_EQ(menu.editField, EditField::PlayerName);
    EXPECT_EQ(menu.playerName, "AsteroidsPlayer") << "the old name stays until a key is accepted";
    press(Key::Enter, 13);
    EXPECT_EQ(menu.playerName, "AsteroidsPlayer") << "Enter adds no carriage return";
    type("Zo");
    EXPECT_EQ(menu.playerName, "Zo");
    press(Key::Backspace, 8);
    press(Key::Backspace, 8);
    press(Key::Backspace, 8);
    EXPECT_EQ(menu.playerName, "") << "Backspace never goes before the start";
    type("ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(menu.playerName, "ABCDEFGHIJKLMNO");
    press(Key::Backspace, 8);
    EXPECT_EQ(menu.playerName, "ABCDEFGHIJKLMNO") << "a full field ignores Backspace too";

    hold(Key::Enter);
    EXPECT_EQ(menu.editField, EditField::None);
    EXPECT_EQ(menu.playerName, "ABCDEFGHIJKLMNO") << "the Enter that ends the edit adds nothing";
}

TEST_F(NetSetupMenuTest, AddressEditAcceptsOnlyDigitsAndPoints)
{
    selectAndChoose(1);
    selectAndChoose(2);
    ASSERT_EQ(menu.editField, EditField::ServerAddress);
    type("1");
    EXPECT_EQ(menu.serverAddress, "1") << "the first digit replaces the default address";
    type("27.x0.a0 .1");
    EXPECT_EQ(menu.serverAddress, "127.0.0.1");
}

TEST_F(NetSetupMenuTest, FragLimitStaysBetween1And30)
{
    selectAndChoose(0);
    selectAndChoose(2);
    ASSERT_EQ(menu.editField, EditField::FragLimit);
    for (int i = 0; i < 40; ++i)
        press(Key::Up, -1);
    EXPECT_EQ(menu.fragLimit, 30);
    for (int i = 0; i < 40; ++i)
        press(Key::Down, -1);
    EXPECT_EQ(menu.fragLimit, 1);
}

TEST_F(NetSetupMenuTest, EnterWithin300MillisecondsDoesNotEndTheEdit)
{
    selectAndChoose(0);
    selectAndChoose(1);
    Clock::advance(300);
    Keyboard::setDown(Key::Enter, true);
    menu.handleKeys(currentFrame());
    EXPECT_EQ(menu.editField, EditField::PlayerName);
    Clock::advance(1);
    menu.handleKeys(currentFrame());
    EXPECT_EQ(menu.editField, EditField::None);
}

TEST_F(NetSetupMenuTest, AFailedConnectionIsReportedForFiveSeconds)
{
    menu.serverAddress = "127.0.0.1";
    selectAndChoose(1); // Join Game
    selectAndChoose(0); // Connect To Server: nobody listens on this machine's game port
    EXPECT_EQ(menu.page, Page::Top);
    EXPECT_EQ(menu.message.text(), "Could Not Connect To Server");
    EXPECT_FLOAT_EQ(menu.message.timeLeft, 5.0f);
}
