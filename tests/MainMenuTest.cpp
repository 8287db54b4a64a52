/*
 * Drives the main menu's ring of entries with a hand-moved clock and simulated keys, and checks
 * which entry gets selected, where the ring comes to rest and what Enter opens. Clock and Keyboard
 * are reached through static calls, so their state outlives a menu: the helpers advance the clock
 * before a press and release the key after it, and the fixtures release whatever a test leaves
 * down. A turning ring ignores keys, so a test that wants a key to act first runs the ring to
 * rest. handleKeys only starts a turn; updateRing, or a whole menu.frame, carries it on.
 */
#include <GL/gl.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HighScoreTestFolder.h"
#include "game/HighScoreScreen.h"
#include "game/SinglePlayerGame.h"
#include "menus/MainMenu.h"
#include "menus/NetSetupMenu.h"
#include "menus/OptionsMenu.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "support/Frames.h"
#include "support/GlTestEnvironment.h"

using platform::Clock;
using platform::Key;
using platform::Keyboard;
using testing_support::currentFrame;
using testing_support::testFont;
using testing_support::testLook;
using testing_support::testMenuPictures;

namespace {

constexpr float radiansToDegrees = 57.29578f;

// Turns the ring step by step without advancing the clock, so the time since the last press stays
// as it was. The cap of 1000 ends the loop if the ring never stops; the exact counts expected by
// some tests would then fail instead of hanging.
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
    // The menu refuses a key until more than 300 ms have passed, so 400 clears that gap on every
    // call.
    Clock::advance(400);
    Keyboard::setDown(key, true);
    // The mode that handleKeys returns is dropped here, so a test that needs to look at it must
    // press the key itself.
    menu.handleKeys(currentFrame());
    Keyboard::setDown(key, false);
}

// The entry nearest the ring's rightmost point, where the player sees the choice.
int entryAtTheRightmostPoint(const MainMenu& menu)
{
    // Starts from entry 0, so the list must not be empty. On equal x the lower index wins, because
    // the comparison is strict.
    int nearest = 0;
    for (int i = 1; i < menu.items.size; ++i)
        if (menu.items[i]->x > menu.items[nearest]->x)
            nearest = i;
    return nearest;
}

// Keyboard state would carry over into the next test. The 300 ms test, for one, ends with Down
// still held and relies on this release.
class MainMenuTest : public ::testing::Test {
protected:
    void TearDown() override { Keyboard::releaseAll(); }
};

// Up and Down walk the list one entry at a time and stop at both ends; the
// list does not wrap around.
struct MenuStep {
    Key key;
    int selected; // after the step
    bool turns;   // whether the ring moves
};

const char* keyName(Key key) { return key == Key::Up ? "Up" : "Down"; }

// The menu must be at rest on entry, or the first press is ignored. Each step checks the selection
// and whether a turn began before running the ring out, since afterwards it is at rest either way.
void walk(MainMenu& menu, const std::vector<MenuStep>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const MenuStep& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << keyName(step.key));
        pressFor(menu, step.key);
        EXPECT_EQ(menu.items.selected, step.selected);
        EXPECT_EQ(!menu.ring.atRest(), step.turns);
        framesUntilAtRest(menu);
        if (step.turns) {
            EXPECT_EQ(entryAtTheRightmostPoint(menu), step.selected) << "the chosen entry comes to the right";
            // The first entry rests at -1.33 degrees on a radius of 300, about 7 pixels above the
            // centre line at y 384, so the tolerance of 10 leaves room for that and for the small
            // shortfall of each step.
            EXPECT_NEAR(menu.items[step.selected]->y, 384.0f, 10.0f) << "give or take the stops short";
        }
    }
}

// Three Downs lead from entry 0 to entry 3, the last one; the fourth must neither select nor turn
// anything. The way back mirrors this, so the walk has to begin on entry 0.
const std::vector<MenuStep> downToTheEndAndUpToTheStart = {
    {Key::Down, 1, true}, {Key::Down, 2, true}, {Key::Down, 3, true}, {Key::Down, 3, false},
    {Key::Up, 2, true},   {Key::Up, 1, true},   {Key::Up, 0, true},   {Key::Up, 0, false},
};

// What Enter does from an entry, reached from the top going Down or from the
// bottom going Up.
struct EnterCase {
    const char* name;
    int entry;
    bool goingUp;
    std::function<bool(Mode*)> opens; // the mode Enter gives, or nullptr
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// EnterCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

// The cast of a null pointer yields null, so a missing mode fails this check just as one of the
// wrong type does.
template <class T>
bool opened(Mode* mode)
{
    return dynamic_cast<T*>(mode) != nullptr;
}

bool nothing(Mode* mode) { return mode == nullptr; }

// Enter builds the chosen mode, and that may read the high-score file.
class MainMenuEnterTest : public HighScoreFolderTest, public ::testing::WithParamInterface<EnterCase> {
protected:
    void TearDown() override
    {
        Keyboard::releaseAll();
        HighScoreFolderTest::TearDown();
    }
};

// Gives the same folder and keyboard handling to tests that loop over their own table and so take
// no GoogleTest parameter.
class MainMenuFolderTest : public HighScoreFolderTest {
protected:
    void TearDown() override
    {
        Keyboard::releaseAll();
        HighScoreFolderTest::TearDown();
    }
};

} // namespace

// The swing starts at -54.5 degrees and ends 1.33 degrees before angle 0, where the first entry
// would be level with the ring's centre. The frame count is exact, so a change to how the ring
// slows down shows up here.
TEST_F(MainMenuTest, OpeningSwingStopsShortOfTheTarget)
{
    MainMenu menu(Clock::now(), testMenuPictures());
    EXPECT_EQ(framesUntilAtRest(menu), 65);
    EXPECT_NEAR(menu.ring.ringAngle * radiansToDegrees, -1.33, 0.01);
    EXPECT_EQ(menu.items.selected, 0);
}

TEST_F(MainMenuTest, AStepStopsAboutAHundredthOfADegreeShortAndShortfallsAddUp)
{
    MainMenu menu(Clock::now(), testMenuPictures());
    framesUntilAtRest(menu);
    // Taken after the opening swing, so that its own shortfall does not enter the step
    // measurements.
    float start = menu.ring.ringAngle;
    pressFor(menu, Key::Down);
    EXPECT_EQ(menu.items.selected, 1);
    EXPECT_EQ(framesUntilAtRest(menu), 25);
    EXPECT_NEAR((start - menu.ring.ringAngle) * radiansToDegrees, 8.0 - 0.04, 0.01);

    pressFor(menu, Key::Down);
    framesUntilAtRest(menu);
    // Measured from the same start as the first step: two steps of 8 degrees, each 0.04 short,
    // give 15.92. The second step does not make up for what the first one missed.
    EXPECT_NEAR((start - menu.ring.ringAngle) * radiansToDegrees, 16.0 - 0.08, 0.02);
}

TEST_F(MainMenuTest, KeysActOnlyAtRestAndWithinTheList)
{
    MainMenu menu(Clock::now(), testMenuPictures());
    pressFor(menu, Key::Down);
    EXPECT_EQ(menu.items.selected, 0) << "the ring is still swinging in";

    framesUntilAtRest(menu);
    pressFor(menu, Key::Up);
    EXPECT_EQ(menu.items.selected, 0) << "Up on the first entry does nothing";
    EXPECT_EQ(menu.ring.ringSpeed, 0.0f);

    Clock::advance(400);
    // With entry 0 selected Up has nowhere to go, so a move to entry 1 can only come from Down.
    Keyboard::setDown(Key::Up, true);
    Keyboard::setDown(Key::Down, true);
    menu.handleKeys(currentFrame());
    EXPECT_EQ(menu.items.selected, 1) << "Down acts; nothing else moves the ring in that frame";
    Keyboard::releaseAll();

    // The previous press left the ring turning, so each pass waits before it presses. From entry 1
    // the first two presses reach entry 3 and the other three must change nothing.
    for (int i = 0; i < 5; ++i) {
        framesUntilAtRest(menu);
        pressFor(menu, Key::Down);
    }
    EXPECT_EQ(menu.items.selected, 3) << "Down on the last entry does nothing";
}

TEST_F(MainMenuTest, NoKeyIsAcceptedInTheFirst300Milliseconds)
{
    MainMenu menu(Clock::now(), testMenuPictures());
    // With the ring at rest, only the waiting time can still hold the key back. The clock has not
    // moved since the menu was built, so 300 ms is the exact limit, still refused, and 301 is
    // accepted. The key stays down between the two calls and acts without a new press.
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
    MainMenu menu(Clock::now(), testMenuPictures());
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
    MainMenu menu(Clock::now(), testMenuPictures());
    framesUntilAtRest(menu);
    // The speed must not be zero for the ring to count as moving, and the target equals the
    // current angle so that the ring has nowhere to go. The speed is cleared again before drawing.
    menu.ring.ringSpeed = 0.001f; // one more layout pass at the resting angle
    menu.ring.targetAngle = menu.ring.ringAngle;
    menu.updateRing();
    menu.ring.ringSpeed = 0.0f;
    const MenuItem* first = menu.items[0];
    // The ring has its centre at (341, 384) and a radius of 300, so at -1.33 degrees the first
    // entry lies near (640.9, 377.0).
    EXPECT_NEAR(first->x, std::cos(menu.ring.ringAngle) * 300 + 341, 0.01);
    EXPECT_NEAR(first->y, std::sin(menu.ring.ringAngle) * 300 + 384, 0.01);

    menu.draw(testLook());
    auto isRed = [](testing_support::Pixel p) { return p.r > 150 && p.g < 90 && p.b < 90; };
    auto redAlong = [&](int y) {
        int red = 0;
        for (int x = int(first->x); x < int(first->x) + testFont().textWidth(first->text); ++x)
            red += isRed(testing_support::readPixel(x, y));
        return red;
    };
    int width = testFont().textWidth(first->text);
    // The two rows are added up because the line may be rasterised into either of them. Row 420
    // must hold no red at all, which shows that the colour comes from the line.
    EXPECT_GT(redAlong(398) + redAlong(399), width / 2) << "the red underline runs along y 399";
    EXPECT_EQ(redAlong(420), 0);
}

TEST_F(MainMenuTest, UpAndDownWalkEveryEntryAndStopAtBothEnds)
{
    MainMenu menu(Clock::now(), testMenuPictures());
    framesUntilAtRest(menu);
    EXPECT_EQ(entryAtTheRightmostPoint(menu), 0);
    walk(menu, downToTheEndAndUpToTheStart);
}

TEST_P(MainMenuEnterTest, EnterActsOnTheSelectedEntry)
{
    const EnterCase& c = GetParam();
    MainMenu menu(Clock::now(), testMenuPictures());
    framesUntilAtRest(menu);
    const int last = menu.items.size - 1;
    // Going up, the walk first runs to the last entry and then back: for entry 1 that is three
    // Downs and two Ups. Going down, it is as many Downs as the entry's index.
    const int downs = c.goingUp ? last : c.entry;
    for (int i = 0; i < downs; ++i) {
        pressFor(menu, Key::Down);
        framesUntilAtRest(menu);
    }
    for (int i = 0; c.goingUp && i < last - c.entry; ++i) {
        pressFor(menu, Key::Up);
        framesUntilAtRest(menu);
    }
    ASSERT_EQ(menu.items.selected, c.entry);

    // Spelt out instead of calling pressFor, because the returned mode is what the case checks.
    Clock::advance(400);
    Keyboard::setDown(Key::Enter, true);
    std::unique_ptr<Mode> mode = menu.handleKeys(currentFrame());
    Keyboard::setDown(Key::Enter, false);
    EXPECT_TRUE(c.opens(mode.get()));
    const bool quits = c.entry == MainMenu::QuitEntry;
    EXPECT_EQ(menu.isRunning(), !quits);
    if (!quits) {
        EXPECT_EQ(menu.items.selected, 0) << "comes back on the first entry";
        EXPECT_FLOAT_EQ(menu.ring.ringAngle, -0.951204419f) << "with the opening swing";
        EXPECT_FLOAT_EQ(menu.ring.ringSpeed, 0.0285f);
    }
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores and wants each one unique.
INSTANTIATE_TEST_SUITE_P(EveryEntryBothWays, MainMenuEnterTest,
                         ::testing::Values(EnterCase{"SinglePlayerDown", 0, false, opened<SinglePlayerGame>},
                                           EnterCase{"SinglePlayerUp", 0, true, opened<SinglePlayerGame>},
                                           EnterCase{"HighScoresDown", 1, false, opened<HighScoreScreen>},
                                           EnterCase{"HighScoresUp", 1, true, opened<HighScoreScreen>},
                                           EnterCase{"NetgameDown", 2, false, opened<NetSetupMenu>},
                                           EnterCase{"NetgameUp", 2, true, opened<NetSetupMenu>},
                                           EnterCase{"QuitDown", 3, false, nothing},
                                           EnterCase{"QuitUp", 3, true, nothing}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

namespace {

// One frame of the menu as the runner gives it: the ring moves on by the
// frame's time, then the keys held act.
std::unique_ptr<Mode> frameWith(MainMenu& menu, Key held, uint32_t ms = 10)
{
    // The same time goes to the clock and to the frame. The default of 10 ms is too short to get
    // past the menu's 300 ms key gap, so a caller whose key should act passes 400.
    Clock::advance(ms);
    Keyboard::setDown(held, true);
    std::unique_ptr<Mode> opened = menu.frame(currentFrame(ms));
    Keyboard::setDown(held, false);
    return opened;
}

} // namespace

// Enter while the ring still turns toward an entry chooses nothing, neither
// the entry that was underlined nor the one coming; at rest it chooses the
// entry now under the marker. Each entry is reached from either side.
TEST_F(MainMenuFolderTest, EnterWhileTheRingTurnsChoosesNothing)
{
    // The first entry can be approached only by Up and the last only by Down, which leaves six
    // cases for four entries.
    const struct {
        const char* name;
        int entry;
        Key toward;
        std::function<bool(Mode*)> opens;
    } cases[] = {
        {"single player, going Up", 0, Key::Up, opened<SinglePlayerGame>},
        {"high scores, going Down", 1, Key::Down, opened<HighScoreScreen>},
        {"high scores, going Up", 1, Key::Up, opened<HighScoreScreen>},
        {"netgame, going Down", 2, Key::Down, opened<NetSetupMenu>},
        {"netgame, going Up", 2, Key::Up, opened<NetSetupMenu>},
        {"quit, going Down", 3, Key::Down, nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainMenu menu(Clock::now(), testMenuPictures());
        framesUntilAtRest(menu);
        // The neighbour from which one press in the given direction lands on the entry: going Up
        // to 0 starts from 1.
        const int from = c.toward == Key::Up ? c.entry + 1 : c.entry - 1;
        for (int i = 0; i < from; ++i) {
            pressFor(menu, Key::Down);
            framesUntilAtRest(menu);
        }
        ASSERT_EQ(menu.items.selected, from);

        EXPECT_EQ(frameWith(menu, c.toward, 400), nullptr);
        ASSERT_FALSE(menu.ring.atRest()) << "the ring turns toward the entry";
        ASSERT_EQ(menu.items.selected, c.entry);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(testing::Message() << "Enter in frame " << frame << " of the turn");
            EXPECT_EQ(frameWith(menu, Key::Enter), nullptr) << "nothing opens";
            EXPECT_TRUE(menu.isRunning()) << "the menu stays";
            EXPECT_EQ(menu.items.selected, c.entry);
            EXPECT_FALSE(menu.ring.atRest());
        }

        // Key::Unknown lets frames pass without pressing a key the menu acts on. The limit of 100
        // frames keeps a ring that never stops from hanging the test; the assertion after the loop
        // reports it.
        for (int frame = 0; frame < 100 && !menu.ring.atRest(); ++frame)
            frameWith(menu, Key::Unknown);
        ASSERT_TRUE(menu.ring.atRest());
        std::unique_ptr<Mode> mode = frameWith(menu, Key::Enter, 400);
        EXPECT_TRUE(c.opens(mode.get())) << "at rest Enter chooses the entry under the marker";
        EXPECT_EQ(menu.isRunning(), c.entry != MainMenu::QuitEntry);
    }
}

// The single-player game that the menu starts offers the options while paused
// (O), over the paused game.
TEST_F(MainMenuTest, TheGameTheMenuStartsOpensTheOptionsWhilePaused)
{
    MainMenu menu(Clock::now(), testMenuPictures());
    framesUntilAtRest(menu);
    Clock::advance(400);
    Keyboard::setDown(Key::Enter, true);
    std::unique_ptr<Mode> mode = menu.handleKeys(currentFrame());
    Keyboard::releaseAll();
    // Only a borrowed view: mode keeps ownership and must outlive each use of game.
    auto* game = dynamic_cast<SinglePlayerGame*>(mode.get());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->openOptions) << "the game knows how to open the options";

    // The clock moves on 400 ms between key presses, while the game is given a frame of only 10 ms
    // to play.
    auto frameHolding = [&](Key key) {
        Clock::advance(400);
        Keyboard::setDown(key, true);
        std::unique_ptr<Mode> opened = game->frame(currentFrame(10));
        Keyboard::setDown(key, false);
        return opened;
    };
    // The order matters: O is tried while the game is running, then P pauses it without opening a
    // mode, and only then may O return the options.
    EXPECT_EQ(frameHolding(Key::O), nullptr) << "not while playing";
    EXPECT_EQ(frameHolding(Key::P), nullptr);
    ASSERT_TRUE(game->paused);
    std::unique_ptr<Mode> options = frameHolding(Key::O);
    EXPECT_NE(dynamic_cast<OptionsMenu*>(options.get()), nullptr);
}
