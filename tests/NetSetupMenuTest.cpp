#include <GL/gl.h>
#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "core/GameRandom.h"
#include "duel/DuelEntry.h"
#include "duel/DuelGame.h"
#include "duel/DuelServer.h"
#include "duel/LocalDuel.h"
#include "menus/MenuArt.h"
#include "menus/NetSetupMenu.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "render/Canvas.h"
#include "support/DuelLinks.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"
#include "support/Polling.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::currentFrame;
using Page = NetSetupMenu::Page;
using EditField = NetSetupMenu::EditField;
using testing_support::testFont;
using testing_support::testMenuPictures;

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

    // One frame of the menu as the runner gives it, ms after the last: the
    // ring moves on by the frame's time, then the key held acts.
    std::unique_ptr<Mode> frameHolding(Key key, uint32_t ms = 10)
    {
        Clock::advance(ms);
        Keyboard::setDown(key, true);
        std::unique_ptr<Mode> opened = menu.frame(frames.read());
        Keyboard::setDown(key, false);
        return opened;
    }

    // Turns the ring to the entry from wherever it is.
    void turnTo(int entry)
    {
        MenuItemList& list = menu.currentList();
        settle();
        while (list.selected != entry) {
            const int before = list.selected;
            hold(entry > before ? Key::Down : Key::Up);
            ASSERT_NE(list.selected, before);
            settle();
        }
    }

    // Turns the ring to the entry and chooses it.
    void choose(int entry)
    {
        turnTo(entry);
        hold(Key::Enter);
        settle();
    }

    // Replaces a text field's contents, as a player does: choose the entry,
    // type, Enter.
    void edit(int entry, const std::string& text)
    {
        choose(entry);
        ASSERT_NE(menu.editField, EditField::None);
        type(text);
        hold(Key::Enter);
        ASSERT_EQ(menu.editField, EditField::None);
    }

    // Sets the frag limit with Up and Down on the host page, from whatever it is.
    void setFragLimit(int wanted)
    {
        choose(2);
        ASSERT_EQ(menu.editField, EditField::FragLimit);
        while (menu.fragLimit != wanted) {
            const int before = menu.fragLimit;
            press(wanted > before ? Key::Up : Key::Down, -1);
            ASSERT_NE(menu.fragLimit, before);
        }
        hold(Key::Enter);
        ASSERT_EQ(menu.editField, EditField::None);
    }

    NetSetupMenu menu{Clock::now(), testMenuPictures()};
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
    EXPECT_EQ(menu.page, Page::Practice);
    selectAndChoose(4);
    EXPECT_EQ(menu.page, Page::Top);
    selectAndChoose(4);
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
    EXPECT_EQ(menu.playerName, "ABCDEFGHIJKLMN") << "Backspace still works on a full field";
    type("PQ");
    EXPECT_EQ(menu.playerName, "ABCDEFGHIJKLMNP");

    hold(Key::Enter);
    EXPECT_EQ(menu.editField, EditField::None);
    EXPECT_EQ(menu.playerName, "ABCDEFGHIJKLMNP") << "the Enter that ends the edit adds nothing";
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
    type("0000000");
    EXPECT_EQ(menu.serverAddress, "127.0.0.1000000") << "15 characters at most";
    press(Key::Backspace, 8);
    type("9");
    EXPECT_EQ(menu.serverAddress, "127.0.0.1000009") << "Backspace still works on a full field";
    for (int i = 0; i < 6; ++i)
        press(Key::Backspace, 8);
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
        {"127.0.0.2:1", std::pair<std::string, uint16_t>{"127.0.0.2", 1}},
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
                         ::testing::Values(WalkCase{"Top", -1, 5}, WalkCase{"Host", 0, 4}, WalkCase{"Join", 1, 4},
                                           WalkCase{"Practice", 2, 5}),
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
            EnterCase{"TopPractice", -1, 2, "Practice Against Computer", Page::Practice, EditField::None, true},
            EnterCase{"TopBack", -1, 4, "Back", Page::Top, EditField::None, false},
            EnterCase{"HostName", 0, 1, "Set Playername", Page::Host, EditField::PlayerName, true},
            EnterCase{"HostFragLimit", 0, 2, "Set Fraglimit", Page::Host, EditField::FragLimit, true},
            EnterCase{"HostBack", 0, 3, "Back", Page::Top, EditField::None, true},
            EnterCase{"JoinName", 1, 1, "Set Playername", Page::Join, EditField::PlayerName, true},
            EnterCase{"JoinAddress", 1, 2, "Set Server IP Address", Page::Join, EditField::ServerAddress, true},
            EnterCase{"JoinBack", 1, 3, "Back", Page::Top, EditField::None, true},
            EnterCase{"PracticeFragLimit", 2, 3, "Set Fraglimit", Page::Practice, EditField::FragLimit, true},
            EnterCase{"PracticeBack", 2, 4, "Back", Page::Top, EditField::None, true}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Up" : "Down");
    });

// Enter while the ring still turns toward an entry does nothing on any page:
// no page opens, no edit starts, no join is tried and the menu stays; at rest
// it acts on the entry now under the marker.
TEST_F(NetSetupMenuTest, EnterWhileTheRingTurnsDoesNothing)
{
    const struct {
        const char* name;
        int pageEntry; // the top-page entry that opens the page; -1 for the top page
        int entry;
        Key toward;
        Page pageAtRest;
        EditField editAtRest;
        bool runningAtRest;
    } cases[] = {
        {"host game, going Up", -1, 0, Key::Up, Page::Host, EditField::None, true},
        {"join game, going Down", -1, 1, Key::Down, Page::Join, EditField::None, true},
        {"host's name, going Down", 0, 1, Key::Down, Page::Host, EditField::PlayerName, true},
        {"frag limit, going Up", 0, 2, Key::Up, Page::Host, EditField::FragLimit, true},
        {"host's back, going Down", 0, 3, Key::Down, Page::Top, EditField::None, true},
        {"connect, going Up", 1, 0, Key::Up, Page::Top, EditField::None, true},
        {"joiner's name, going Up", 1, 1, Key::Up, Page::Join, EditField::PlayerName, true},
        {"address, going Down", 1, 2, Key::Down, Page::Join, EditField::ServerAddress, true},
        {"practice, going Up", -1, 2, Key::Up, Page::Practice, EditField::None, true},
        {"practice's frag limit, going Down", 2, 3, Key::Down, Page::Practice, EditField::FragLimit, true},
        // Last, as the menu ends.
        {"back, going Down", -1, 4, Key::Down, Page::Top, EditField::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu.page = Page::Top; // back where the menu opens
        menu.resetRing();
        menu.editField = EditField::None;
        menu.message.setText("");
        menu.serverAddress = "127.0.0.1:1"; // a refused join, should one be tried
        if (c.pageEntry >= 0)
            choose(c.pageEntry);
        const Page page = menu.page;
        turnTo(c.toward == Key::Up ? c.entry + 1 : c.entry - 1);

        EXPECT_EQ(frameHolding(c.toward, 400), nullptr);
        ASSERT_FALSE(menu.ring.atRest()) << "the ring turns toward the entry";
        ASSERT_EQ(menu.currentList().selected, c.entry);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message() << "Enter in frame " << frame << " of the turn");
            EXPECT_EQ(frameHolding(Key::Enter), nullptr);
            EXPECT_EQ(menu.page, page);
            EXPECT_EQ(menu.editField, EditField::None);
            EXPECT_TRUE(menu.isRunning());
            EXPECT_EQ(menu.message.text(), "") << "no join was tried";
            EXPECT_EQ(menu.currentList().selected, c.entry);
            EXPECT_FALSE(menu.ring.atRest());
        }

        for (int frame = 0; frame < 100 && !menu.ring.atRest(); ++frame)
            frameHolding(Key::Unknown);
        ASSERT_TRUE(menu.ring.atRest());
        frameHolding(Key::Enter, 400);
        EXPECT_EQ(menu.page, c.pageAtRest) << "at rest Enter acts on the entry under the marker";
        EXPECT_EQ(menu.editField, c.editAtRest);
        EXPECT_EQ(menu.isRunning(), c.runningAtRest);
    }
}

// The two entries that use the game's port run in one test, one after the
// other, so that they never meet in parallel test processes: a refused join,
// a hosted duel for each frag limit, and a join to that host. The duel gets
// exactly the name and the frag limit set on the menu, and the match ends at
// that limit.
TEST_F(NetSetupMenuTest, TheNetworkEntriesOpenADuelWithTheSettingsOrReportTheFailure)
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
    edit(1, "Ace Pilot 7");
    std::unique_ptr<Mode> host;
    for (int fragLimit : {1, 30, 2, 29, 17}) {
        SCOPED_TRACE(testing::Message() << "frag limit " << fragLimit);
        host.reset(); // the port is free again
        if (menu.page != Page::Host)
            selectAndChoose(0);
        setFragLimit(fragLimit);
        turnTo(0); // Start Server
        Clock::advance(400);
        Keyboard::setDown(Key::Enter, true);
        host = menu.handleKeys(currentFrame());
        Keyboard::setDown(Key::Enter, false);
        ASSERT_NE(host, nullptr) << "hosting opens the duel";
        EXPECT_EQ(menu.page, Page::Top) << "and the menu waits on its top page";
        EXPECT_EQ(menu.topItems.selected, 0);
        const DuelGame* hosted = duelGameOf(host.get());
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->fragLimit, fragLimit);
        EXPECT_STREQ(hosted->ownName, "Ace Pilot 7");
    }

    settle();
    hold(Key::Down);
    settle();
    hold(Key::Enter); // Join Game
    ASSERT_EQ(menu.page, Page::Join);
    edit(1, "Joe Joiner");
    turnTo(0); // Connect To Server
    Clock::advance(400);
    Keyboard::setDown(Key::Enter, true);
    std::unique_ptr<Mode> joined = menu.handleKeys(currentFrame()); // Connect To Server
    Keyboard::setDown(Key::Enter, false);
    ASSERT_NE(joined, nullptr) << "joining the host opens the duel";
    EXPECT_EQ(menu.page, Page::Top);

    DuelGame& hosted = *duelGameOf(host.get());
    const DuelGame& joining = *duelGameOf(joined.get());
    ASSERT_TRUE(testing_support::deliverUntil({hosted.side, joining.side},
                                              [&] { return hosted.connected && joining.connected; }));
    EXPECT_STREQ(hosted.opponentName, "Joe Joiner") << "the name typed on the join page is the one sent";
    EXPECT_STREQ(joining.ownName, "Joe Joiner");
    EXPECT_STREQ(joining.opponentName, "Ace Pilot 7") << "and the host's comes back";
    // Both screens ask the frame loop for the bound keys, so a ship rebound
    // on the options screen steers in a network duel too.
    EXPECT_TRUE(host->readsGameActions());
    EXPECT_TRUE(joined->readsGameActions());

    // The host's player one frag short of the limit, then a kill.
    auto* referee = dynamic_cast<DuelServer*>(hosted.side);
    ASSERT_NE(referee, nullptr);
    for (int frags : {15, 16}) {
        hosted.state = GameState::Playing;
        hosted.ownFrags = frags;
        hosted.opponent.respawn();
        hosted.opponent.shields = -0.2f;
        referee->tick(0.02f);
        EXPECT_EQ(hosted.ownFrags, frags + 1);
        EXPECT_EQ(hosted.state == GameState::GameOver, frags + 1 == 17) << frags + 1 << " of 17 frags";
    }
}

// The duels played inside the program: practice at each skill from its page,
// and two players at this keyboard from the top page. Each opens a LocalDuel
// with the name and the frag limit set on the menu, the right pilot on each
// ship and a seed drawn from the game's generator; the menu comes back on its
// top page.
TEST_F(NetSetupMenuTest, PracticeAndTwoPlayersHereOpenALocalDuelWithTheSettings)
{
    using Skill = ComputerPilot::Skill;
    const struct {
        const char* name;
        int pageEntry; // the top-page entry that opens the page; -1 for the top page
        int entry;
        const char* text;
        LocalDuel::Flier joiner;
        int fragLimit;
        unsigned seed;
    } cases[] = {
        {"easy", 2, 0, "Easy", LocalDuel::computer(Skill::Easy, "Computer (easy)"), 1, 11},
        {"normal", 2, 1, "Normal", LocalDuel::computer(Skill::Normal, "Computer (normal)"), 30, 12},
        {"hard", 2, 2, "Hard", LocalDuel::computer(Skill::Hard, "Computer (hard)"), 7, 13},
        {"two players here", -1, 3, "Two Players Here", LocalDuel::secondPlayer("Second Player"), 12, 14},
    };
    menu.playerName = "Ace Pilot 7";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu.page = Page::Top;
        menu.resetRing();
        menu.fragLimit = c.fragLimit;
        if (c.pageEntry >= 0)
            choose(c.pageEntry);
        turnTo(c.entry);
        ASSERT_EQ(menu.currentList().selectedItem()->text, c.text);
        Clock::advance(400);
        Keyboard::setDown(Key::Enter, true);
        gameRandom::seed(c.seed);
        const uint64_t drawn = static_cast<uint64_t>(gameRandom::next());
        gameRandom::seed(c.seed);
        std::unique_ptr<Mode> opened = menu.handleKeys(currentFrame());
        Keyboard::setDown(Key::Enter, false);

        const auto* duel = dynamic_cast<const LocalDuel*>(opened.get());
        ASSERT_NE(duel, nullptr) << "the entry opens a duel inside the program";
        EXPECT_EQ(duel->hostFlier().kind, LocalDuel::Flier::Kind::Player);
        EXPECT_EQ(duel->hostFlier().name, "Ace Pilot 7");
        EXPECT_EQ(duel->joinerFlier().kind, c.joiner.kind);
        EXPECT_EQ(duel->joinerFlier().name, c.joiner.name);
        if (c.joiner.kind == LocalDuel::Flier::Kind::Computer) {
            EXPECT_EQ(duel->joinerFlier().skill, c.joiner.skill);
        }
        EXPECT_EQ(duel->shown().fragLimit, c.fragLimit);
        EXPECT_STREQ(duel->shown().ownName, "Ace Pilot 7");
        EXPECT_EQ(duel->seed(), drawn) << "seeded from the game's draws";
        EXPECT_EQ(menu.page, Page::Top) << "the menu waits on its top page";
        EXPECT_EQ(menu.topItems.selected, 0) << "on its first entry, as after a network duel";
        EXPECT_TRUE(menu.isRunning());
    }
}

// A host reached through a port typed after the address, as through a
// forwarded port: the join goes there and carries the name typed.
TEST_F(NetSetupMenuTest, TheAddressAndPortTypedAreWhereTheJoinGoesWithTheNameTyped)
{
    DuelServer host(0);
    DuelGame::copyName(host.game.ownName, "Far Host");
    const std::string address = "127.0.0.1:" + std::to_string(testing_support::sessionOf(host).listeningPort());
    ASSERT_LE(address.size(), size_t(NetSetupMenu::maxTextLength));
    selectAndChoose(1); // Join Game
    edit(2, address);
    EXPECT_EQ(menu.serverAddress, address);
    for (const std::string name : {"Zed", "A B", "ABCDEFGHIJKLMNO"}) {
        SCOPED_TRACE(name);
        if (menu.page != Page::Join)
            selectAndChoose(1);
        edit(1, name);
        turnTo(0); // Connect To Server
        Clock::advance(400);
        Keyboard::setDown(Key::Enter, true);
        std::unique_ptr<Mode> joined = menu.handleKeys(currentFrame());
        Keyboard::setDown(Key::Enter, false);
        ASSERT_NE(joined, nullptr) << menu.message.text();
        const DuelGame& joining = *duelGameOf(joined.get());
        // The host answers the join only after it has taken the name.
        ASSERT_TRUE(testing_support::deliverUntil({&host, joining.side}, [&] { return joining.connected; }));
        EXPECT_STREQ(host.game.opponentName, name.c_str());
        EXPECT_STREQ(joining.ownName, name.c_str());
        EXPECT_STREQ(joining.opponentName, "Far Host");
    }
}

namespace {

// The screen as the menu's pieces draw it, one pixel at a time from a single read.
class ScreenImage {
public:
    ScreenImage() : rgba_(1024 * 768 * 4)
    {
        render::finish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }

    bool lit(int x, int y, int threshold) const
    {
        if (x < 0 || x >= 1024 || y < 0 || y >= 768)
            return false;
        const uint8_t* p = &rgba_[(size_t(767 - y) * 1024 + size_t(x)) * 4];
        return p[0] > threshold || p[1] > threshold || p[2] > threshold;
    }

    int redPixels() const
    {
        int count = 0;
        for (size_t i = 0; i < rgba_.size(); i += 4)
            count += rgba_[i] > 200 && rgba_[i + 1] < 120 && rgba_[i + 2] < 120;
        return count;
    }

private:
    std::vector<uint8_t> rgba_;
};

// The menu in each state that shows settings, with the longest text each
// field can hold in the font's widest character.
struct FieldCase {
    const char* name;
    Page page;
    EditField edit;
};

constexpr FieldCase fieldCases[] = {
    {"host page", Page::Host, EditField::None},
    {"editing the frag limit", Page::Host, EditField::FragLimit},
    {"editing the name", Page::Join, EditField::PlayerName},
    {"editing the address", Page::Join, EditField::ServerAddress},
};

void setUp(NetSetupMenu& menu, const FieldCase& c)
{
    menu.page = c.page;
    menu.resetRing();
    menu.editField = c.edit;
    menu.playerName = std::string(NetSetupMenu::maxTextLength, '@');
    menu.serverAddress = std::string(NetSetupMenu::maxTextLength, '0');
    menu.fieldCursor.show();
}

} // namespace

// The settings lines and the key hint keep at least a few pixels of black
// between every pixel of their letters (and the cursor) and the ring's.
TEST_F(NetSetupMenuTest, TheSettingsAndTheHintStayClearOfTheRing)
{
    constexpr int clearance = 4;
    testing_support::clearScreen();
    drawMenuCurve(testMenuPictures());
    const ScreenImage ring;
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.name);
        setUp(menu, c);
        testing_support::clearScreen();
        menu.drawFields(testFont());
        menu.drawHint(testFont());
        const ScreenImage text;
        int letterPixels = 0, touching = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                if (!text.lit(x, y, 60))
                    continue;
                ++letterPixels;
                bool near = false;
                for (int dy = -clearance; dy <= clearance && !near; ++dy)
                    for (int dx = -clearance; dx <= clearance && !near; ++dx)
                        near = ring.lit(x + dx, y + dy, 60);
                touching += near;
            }
        EXPECT_GT(letterPixels, 1000);
        EXPECT_EQ(touching, 0) << "letter pixels within " << clearance << " px of the ring";
    }
}

// The hint names the keys that act now, and the real limits of the field.
TEST_F(NetSetupMenuTest, TheHintSaysWhichKeysDoWhatAndHowLongAFieldMayBe)
{
    const struct {
        FieldCase state;
        std::vector<std::string> says;
    } cases[] = {
        {{"choosing", Page::Top, EditField::None}, {"Up/Down: choose", "Enter: select or edit", "Escape: back"}},
        {fieldCases[1], {"Up/Down: frag limit, 1 to 30", "Enter: done"}},
        {fieldCases[2], {"up to 15", "characters", "Backspace: delete", "Enter: done"}},
        {fieldCases[3], {"up to 15", "as 127.0.0.1\nor 127.0.0.1:16777", "Backspace: delete", "Enter: done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.name);
        setUp(menu, c.state);
        for (const std::string& words : c.says)
            EXPECT_NE(menu.hintText().find(words), std::string::npos) << words << " in " << menu.hintText();
        testing_support::clearScreen();
        menu.drawHint(testFont());
        const ScreenImage screen;
        int lit = 0;
        for (int y = NetSetupMenu::hintY; y < NetSetupMenu::hintY + 100; ++y)
            for (int x = NetSetupMenu::hintX; x < 1024; ++x)
                lit += screen.lit(x, y, 60);
        EXPECT_GT(lit, 300) << "the hint is on screen";
    }
}

// While a name or an address is typed a bar stands right after its text, on
// its line, blinking with the menu's frames; it shows nowhere else.
TEST_F(NetSetupMenuTest, ATextFieldBeingEditedShowsABlinkingCursorAfterItsText)
{
    const struct {
        FieldCase state;
        std::string line;
        int top;
    } cases[] = {
        {fieldCases[2], "Player Name: " + std::string(NetSetupMenu::maxTextLength, '@'), 350},
        {fieldCases[3], "Server IP: " + std::string(NetSetupMenu::maxTextLength, '0'), 380},
        {fieldCases[1], "", 0},
        {fieldCases[0], "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.name);
        setUp(menu, c.state);
        testing_support::clearScreen();
        menu.drawFields(testFont());
        const ScreenImage on;
        menu.fieldCursor.advance(TextCursor::blinkSeconds);
        testing_support::clearScreen();
        menu.drawFields(testFont());
        const ScreenImage off;
        int bar = 0, left = 1024, right = -1, top = 768, bottom = -1;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (on.lit(x, y, 60) != off.lit(x, y, 60)) {
                    ++bar;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (c.line.empty()) {
            EXPECT_EQ(bar, 0) << "no cursor without a text edit";
            continue;
        }
        const int lineEnd = NetSetupMenu::settingsX + testFont().textWidth(c.line);
        EXPECT_GE(bar, 2 * (testFont().lineHeight() - 8));
        EXPECT_GE(left, lineEnd) << "after the text";
        EXPECT_LE(right, lineEnd + 6) << "close to it";
        EXPECT_GE(top, c.top);
        EXPECT_LT(bottom, c.top + testFont().lineHeight()) << "on the field's line";
    }

    setUp(menu, fieldCases[2]);
    for (int frame = 0; frame < 49; ++frame) {
        Clock::advance(10);
        menu.frame(frames.read());
    }
    EXPECT_TRUE(menu.fieldCursor.isOn());
    Clock::advance(20);
    menu.frame(frames.read());
    EXPECT_FALSE(menu.fieldCursor.isOn()) << "off after half a second of frames";
    press(Key::Backspace, 8);
    EXPECT_TRUE(menu.fieldCursor.isOn()) << "a key shows it at once";
}

// A character that a full field refuses is not lost without a sign: the cursor
// turns red and the hint says the field is full, for a second and a half.
TEST_F(NetSetupMenuTest, AFullFieldRefusesACharacterWithARedCursorAndSaysSo)
{
    for (const FieldCase& c : {fieldCases[2], fieldCases[3]}) {
        SCOPED_TRACE(c.name);
        setUp(menu, c);
        menu.nameLength = menu.addressLength = NetSetupMenu::maxTextLength;
        const std::string full = "The field is full, up to 15\ncharacters";
        EXPECT_EQ(menu.hintText().find(full), std::string::npos);
        type("1");
        EXPECT_EQ(menu.playerName, std::string(NetSetupMenu::maxTextLength, '@'));
        EXPECT_EQ(menu.serverAddress, std::string(NetSetupMenu::maxTextLength, '0'));
        EXPECT_NE(menu.hintText().find(full), std::string::npos) << menu.hintText();
        testing_support::clearScreen();
        menu.drawFields(testFont());
        EXPECT_GE(ScreenImage().redPixels(), 2 * (testFont().lineHeight() - 8)) << "a red cursor";

        for (int frame = 0; frame < 151; ++frame) {
            Clock::advance(10);
            menu.frame(frames.read());
        }
        EXPECT_EQ(menu.hintText().find(full), std::string::npos) << "gone after 1.5 s";
        testing_support::clearScreen();
        menu.fieldCursor.show();
        menu.drawFields(testFont());
        EXPECT_EQ(ScreenImage().redPixels(), 0);
    }
}
