#include <gtest/gtest.h>

#include "core/Globals.h"
#include "duel/DuelEntry.h"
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

TEST_F(NetSetupMenuTest, AddressEditAcceptsOnlyDigitsPointsAndAColon)
{
    selectAndChoose(1);
    selectAndChoose(2);
    ASSERT_EQ(menu.editField, EditField::ServerAddress);
    type("1");
    EXPECT_EQ(menu.serverAddress, "1") << "the first digit replaces the default address";
    type("27.x0.a0 .1");
    EXPECT_EQ(menu.serverAddress, "127.0.0.1");
    type(":4;0000");
    EXPECT_EQ(menu.serverAddress, "127.0.0.1:40000") << "a port after a colon, 15 characters in all";
}

TEST(JoinAddress, APortAfterOneColonOtherwiseTheGamesOwn)
{
    const struct {
        const char* text;
        std::optional<std::pair<std::string, uint16_t>> expected;
    } cases[] = {
        {"127.0.0.1", std::pair<std::string, uint16_t>{"127.0.0.1", 16777}},
        {"127.0.0.1:40000", std::pair<std::string, uint16_t>{"127.0.0.1", 40000}},
        {"10.0.0.1:1", std::pair<std::string, uint16_t>{"10.0.0.1", 1}},
        {"::1", std::pair<std::string, uint16_t>{"::1", 16777}},
        {"127.0.0.1:65535", std::pair<std::string, uint16_t>{"127.0.0.1", 65535}},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {":40000", std::nullopt},
        {"127.0.0.1:4a", std::nullopt},
        {"127.0.0.1:0000040000", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseJoinAddress(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->host, c.expected->first);
            EXPECT_EQ(parsed->port, c.expected->second);
        }
    }
}

// A joined duel that ended because another player took this one's place
// leaves its reason behind; the menu shows it like a failed connection.
TEST_F(NetSetupMenuTest, AReasonLeftByAJoinedDuelIsShownForFiveSeconds)
{
    *menu.duelFarewell = "Another Player Took Your Place";
    menu.frame(frames.read());
    EXPECT_EQ(menu.message.text(), "Another Player Took Your Place");
    EXPECT_NEAR(menu.message.timeLeft, 5.0f, 0.1f);
    EXPECT_TRUE(menu.duelFarewell->empty()) << "shown once";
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
