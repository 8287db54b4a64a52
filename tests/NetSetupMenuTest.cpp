#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "core/Globals.h"
#include "duel/DuelGame.h"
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

    // Walks to the entry from the first one going Down, or from the last one
    // going Up, checking the selection at every step.
    void select(int entry, bool goingUp)
    {
        settle();
        MenuItemList& list = menu.currentList();
        const int last = list.size - 1;
        for (int i = 1; i <= (goingUp ? last : entry); ++i) {
            hold(Key::Down);
            EXPECT_EQ(list.selected, i);
            settle();
        }
        for (int i = last - 1; goingUp && i >= entry; --i) {
            hold(Key::Up);
            EXPECT_EQ(list.selected, i);
            settle();
        }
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

// Keeps the game's port bound but not listening, so a join to it is refused
// for certain, whatever else runs on this machine.
class ClosedGamePort {
public:
    ClosedGamePort()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(DuelGame::defaultPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~ClosedGamePort() { ::close(fd_); }
    ClosedGamePort(const ClosedGamePort&) = delete;
    ClosedGamePort& operator=(const ClosedGamePort&) = delete;
    bool bound() const { return bound_; }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// Up and Down on each page: one entry at a time, no wrap at either end.
struct WalkCase {
    const char* name;
    int pageEntry; // the top-page entry that opens the page; -1 for the top page
    int size;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class NetSetupMenuWalkTest : public NetSetupMenuTest, public ::testing::WithParamInterface<WalkCase> {};

// What Enter does from each entry that stays off the network, reached going
// Down from the first entry or going Up from the last.
struct EnterCase {
    const char* name;
    int pageEntry; // as in WalkCase
    int entry;
    const char* text;
    Page pageAfter;
    EditField edit;
    bool running;
};

void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

class NetSetupMenuEnterTest : public NetSetupMenuTest,
                              public ::testing::WithParamInterface<std::tuple<EnterCase, bool>> {};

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

TEST_P(NetSetupMenuWalkTest, UpAndDownStopAtBothEnds)
{
    const WalkCase& c = GetParam();
    if (c.pageEntry >= 0)
        selectAndChoose(c.pageEntry);
    MenuItemList& list = menu.currentList();
    ASSERT_EQ(list.size, c.size);
    select(c.size - 1, false);
    hold(Key::Down);
    EXPECT_EQ(list.selected, c.size - 1) << "Down on the last entry stays there";
    EXPECT_TRUE(menu.ring.atRest());
    for (int i = c.size - 2; i >= 0; --i) {
        hold(Key::Up);
        EXPECT_EQ(list.selected, i);
        settle();
    }
    hold(Key::Up);
    EXPECT_EQ(list.selected, 0) << "Up on the first entry stays there";
    EXPECT_TRUE(menu.ring.atRest());
}

INSTANTIATE_TEST_SUITE_P(EveryPage, NetSetupMenuWalkTest,
                         ::testing::Values(WalkCase{"Top", -1, 3}, WalkCase{"Host", 0, 4}, WalkCase{"Join", 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(NetSetupMenuEnterTest, EnterActsOnTheSelectedEntry)
{
    const EnterCase& c = std::get<0>(GetParam());
    const bool goingUp = std::get<1>(GetParam());
    if (c.pageEntry >= 0)
        selectAndChoose(c.pageEntry);
    const Page page = menu.page;
    select(c.entry, goingUp);
    ASSERT_EQ(menu.currentList().selectedItem()->text, c.text);

    hold(Key::Enter);
    EXPECT_EQ(menu.page, c.pageAfter);
    EXPECT_EQ(menu.editField, c.edit);
    EXPECT_EQ(menu.isRunning(), c.running);
    if (c.pageAfter != page) {
        EXPECT_EQ(menu.currentList().selected, 0) << "a new page starts on its first entry";
        EXPECT_FLOAT_EQ(menu.ring.ringSpeed, 0.0285f) << "with the opening swing";
    } else {
        EXPECT_EQ(menu.currentList().selected, c.entry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntryBothWays, NetSetupMenuEnterTest,
    ::testing::Combine(
        ::testing::Values(
            EnterCase{"TopHostGame", -1, 0, "Host Game", Page::Host, EditField::None, true},
            EnterCase{"TopJoinGame", -1, 1, "Join Game", Page::Join, EditField::None, true},
            EnterCase{"TopBack", -1, 2, "Back", Page::Top, EditField::None, false},
            EnterCase{"HostName", 0, 1, "Set Playername", Page::Host, EditField::PlayerName, true},
            EnterCase{"HostFragLimit", 0, 2, "Set Fraglimit", Page::Host, EditField::FragLimit, true},
            EnterCase{"HostBack", 0, 3, "Back", Page::Top, EditField::None, true},
            EnterCase{"JoinName", 1, 1, "Set Playername", Page::Join, EditField::PlayerName, true},
            EnterCase{"JoinAddress", 1, 2, "Set Server IP Address", Page::Join, EditField::ServerAddress, true},
            EnterCase{"JoinBack", 1, 3, "Back", Page::Top, EditField::None, true}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Up" : "Down");
    });

// The two entries that use the game's port run in one test, one after the
// other, so that they never meet in parallel test processes: a refused join,
// a hosted duel, and a join to that host.
TEST_F(NetSetupMenuTest, TheNetworkEntriesOpenADuelOrReportTheFailure)
{
    menu.serverAddress = "127.0.0.1";
    {
        ClosedGamePort closed;
        ASSERT_TRUE(closed.bound()) << "another program listens on port " << DuelGame::defaultPort;
        selectAndChoose(1); // Join Game
        select(0, true);    // Connect To Server, from Back
        hold(Key::Enter);
        EXPECT_EQ(menu.page, Page::Top);
        EXPECT_EQ(menu.topItems.selected, 0);
        EXPECT_EQ(menu.message.text(), "Could Not Connect To Server");
        EXPECT_FLOAT_EQ(menu.message.timeLeft, 5.0f);
    }

    selectAndChoose(0); // Host Game
    select(0, true);    // Start Server, from Back
    Clock::advance(400);
    Keyboard::setDown(Key::Enter, true);
    std::unique_ptr<Mode> host = menu.handleKeys(currentFrame());
    Keyboard::setDown(Key::Enter, false);
    ASSERT_NE(host, nullptr) << "hosting opens the duel";
    EXPECT_EQ(menu.page, Page::Top) << "and the menu waits on its top page";
    EXPECT_EQ(menu.topItems.selected, 0);

    settle();
    hold(Key::Down);
    settle();
    hold(Key::Enter); // Join Game
    ASSERT_EQ(menu.page, Page::Join);
    settle();
    Clock::advance(400);
    Keyboard::setDown(Key::Enter, true);
    std::unique_ptr<Mode> joined = menu.handleKeys(currentFrame()); // Connect To Server
    Keyboard::setDown(Key::Enter, false);
    EXPECT_NE(joined, nullptr) << "joining the host opens the duel";
    EXPECT_EQ(menu.page, Page::Top);
}
