// The main menu left alone shows a computer duel over itself: after a minute
// of frames without a key, never sooner; any key ends the watching without
// acting in the menu; a match that is over shows its winner and gives the
// menu back, whose minute starts again. The duel is not heard over the menu.
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "HighScoreTestFolder.h"
#include "app/ModeStack.h"
#include "core/Frame.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "menus/AttractDuel.h"
#include "menus/MainMenu.h"
#include "support/GlTestEnvironment.h"

using platform::Key;
using platform::PadButton;
using testing_support::testMenuPictures;

namespace {

constexpr uint32_t stepMs = Frame::nominalMs;
constexpr int framesInAMinute = static_cast<int>(MainMenu::attractAfterMs / stepMs);

// What a test touches in one frame: a key held and freshly pressed, or a pad
// button held.
struct Touch {
    const char* name;
    Key key = Key::Unknown;
    bool pad = false;
};

void PrintTo(const Touch& touch, std::ostream* os) { *os << touch.name; }

// Hands out frames of a hand-driven clock with what the test holds.
class FrameClock {
public:
    Frame next()
    {
        now_ += stepMs;
        Controls controls = held_;
        if (pressed_ != Key::Unknown)
            controls.addPress(pressed_, -1);
        pressed_ = Key::Unknown;
        return Frame::at(now_, stepMs, controls);
    }

    void hold(const Touch& touch)
    {
        if (touch.pad) {
            held_.setPadDown(PadButton::A, true);
        } else {
            held_.setDown(touch.key, true);
            pressed_ = touch.key;
        }
    }
    void releaseAll() { held_ = Controls{}; }
    void press(Key key) { hold(Touch{"", key}); }

    uint32_t now() const { return now_; }
    const Controls::KeySet& held() const { return held_.held(); }

private:
    uint32_t now_ = 500000;
    Controls held_;
    Key pressed_ = Key::Unknown;
};

class AttractDuelTest : public HighScoreFolderTest {
protected:
    void SetUp() override
    {
        HighScoreFolderTest::SetUp();
        gameRandom::seed(21);
        sounds::takeShots();
        sounds::stopLoops();
        sounds::playMusic(platform::Music::Silence);
    }

    // A main menu at the bottom of a stack, as the game starts it.
    MainMenu* pushMenu()
    {
        auto owned = std::make_unique<MainMenu>(clock.now(), testMenuPictures());
        MainMenu* menu = owned.get();
        modes.push(std::move(owned), clock.held());
        return menu;
    }

    // Steps the stack until the computer duel is on top; the frames it took.
    int framesUntilAttract()
    {
        for (int frames = 1; frames <= 2 * framesInAMinute; ++frames) {
            modes.step(clock.next());
            if (dynamic_cast<AttractDuel*>(modes.top()))
                return frames;
        }
        return -1;
    }

    FrameClock clock;
    ModeStack modes;
};

class AttractDuelTouchTest : public AttractDuelTest, public ::testing::WithParamInterface<Touch> {};

} // namespace

// Frames of the menu itself, 10 ms apart: the duel comes with the frame that
// completes a minute of them without a key, and one key (or button) in the
// last second, or one held for most of the minute, starts it again.
TEST_F(AttractDuelTest, TheDuelStartsAfterAMinuteAloneAndATouchAt59SecondsStartsTheWaitAgain)
{
    const struct {
        const char* name;
        int touchedAt; // the frame a touch comes in, or 0
        Touch touch;
        int heldFrames; // pressed in the first of them, held in the rest
    } cases[] = {
        {"left alone", 0, {"nothing"}, 0},
        {"Space at 59 s", 5900, {"Space", Key::Space}, 1},
        {"Up at 59 s (which does nothing on the first entry)", 5900, {"Up", Key::Up}, 1},
        {"Left at 59.99 s", 5999, {"Left", Key::Left}, 1},
        {"a pad button at 59 s", 5900, {"pad A", Key::Unknown, true}, 1},
        {"Right held from 1 s to 59 s", 100, {"Right", Key::Right}, 5800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock frames;
        MainMenu menu(frames.now(), testMenuPictures());
        const int lastTouched = c.touchedAt + c.heldFrames - 1;
        const int expected = (c.heldFrames ? lastTouched : 0) + framesInAMinute;
        int startedAt = -1;
        std::unique_ptr<Mode> started;
        for (int frame = 1; frame <= expected && !started; ++frame) {
            if (frame == c.touchedAt)
                frames.hold(c.touch);
            started = menu.frame(frames.next());
            if (frame == lastTouched)
                frames.releaseAll();
            if (started)
                startedAt = frame;
        }
        ASSERT_EQ(startedAt, expected) << "the duel comes with the last frame of the minute, not before";
        auto* attract = dynamic_cast<AttractDuel*>(started.get());
        ASSERT_NE(attract, nullptr);
        EXPECT_EQ(std::string(attract->duel().shown().ownName), "Computer (normal)");
        EXPECT_EQ(attract->duel().shown().fragLimit, AttractDuel::fragLimit);
        EXPECT_EQ(menu.items.selected, 0);
        EXPECT_TRUE(menu.isRunning());
    }
}

// With the attract mode off (--no-attract), two minutes alone open nothing.
TEST_F(AttractDuelTest, AMenuWithoutTheAttractModeStaysItselfWhenLeftAlone)
{
    FrameClock frames;
    MainMenu menu(frames.now(), testMenuPictures());
    menu.attractMode = false;
    for (int frame = 1; frame <= 2 * framesInAMinute; ++frame)
        ASSERT_EQ(menu.frame(frames.next()), nullptr) << "frame " << frame;
    EXPECT_TRUE(menu.isRunning());
}

// Whatever key ends the watching, held on for two seconds, does nothing in
// the menu that comes back (Enter opens no game, Down turns no ring, Escape
// does not end the game, O opens no options); a fresh press then acts there.
TEST_P(AttractDuelTouchTest, AnyKeyEndsTheDuelAndTheMenuDoesNotActOnIt)
{
    const Touch& touch = GetParam();
    MainMenu* menu = pushMenu();
    ASSERT_EQ(framesUntilAttract(), framesInAMinute);
    auto* attract = dynamic_cast<AttractDuel*>(modes.top());
    for (int i = 0; i < 300; ++i)
        modes.step(clock.next());
    ASSERT_EQ(modes.top(), attract) << "three seconds of watching without a key";
    ASSERT_TRUE(attract->duel().shown().connected) << "the two pilots are in the duel";

    clock.hold(touch);
    modes.step(clock.next());
    modes.step(clock.next());
    ASSERT_EQ(modes.top(), menu) << "the duel is gone after the frame that saw the key";
    for (int i = 0; i < 200; ++i) {
        modes.step(clock.next());
        ASSERT_EQ(modes.top(), menu) << "frame " << i << " with the key still held";
    }
    EXPECT_TRUE(menu->isRunning());
    EXPECT_TRUE(menu->ring.atRest());
    EXPECT_EQ(menu->items.selected, 0);

    clock.releaseAll();
    modes.step(clock.next());
    clock.press(Key::Down);
    modes.step(clock.next());
    clock.releaseAll();
    EXPECT_EQ(menu->items.selected, 1) << "a fresh Down turns the ring";
}

INSTANTIATE_TEST_SUITE_P(Keys, AttractDuelTouchTest,
                         ::testing::Values(Touch{"Enter", Key::Enter}, Touch{"Down", Key::Down},
                                           Touch{"Escape", Key::Escape}, Touch{"O", Key::O}, Touch{"Space", Key::Space},
                                           Touch{"R", Key::R}, Touch{"PadA", Key::Unknown, true}),
                         [](const ::testing::TestParamInfo<Touch>& info) { return std::string(info.param.name); });

// Watched to its end, the match shows only the winner's line for five
// seconds, then the menu is back and waits a whole minute before the next
// duel. Nothing of the duel is heard meanwhile: no shot, no thrust, and the
// menu's theme plays on.
TEST_F(AttractDuelTest, TheMatchsEndShowsTheWinnerThenTheMenuIsBackForAnotherMinute)
{
    MainMenu* menu = pushMenu();
    ASSERT_EQ(framesUntilAttract(), framesInAMinute);
    auto* attract = dynamic_cast<AttractDuel*>(modes.top());
    int shots = 0;
    int loopFrames = 0;
    int otherMusicFrames = 0;
    auto listen = [&] {
        shots += static_cast<int>(sounds::takeShots().size());
        loopFrames += sounds::loops().any();
        otherMusicFrames += sounds::music() != platform::Music::Menu;
    };

    const int maxFrames = 20 * framesInAMinute;
    int frames = 0;
    while (!attract->duel().over() && frames < maxFrames) {
        modes.step(clock.next());
        listen();
        ++frames;
    }
    ASSERT_TRUE(attract->duel().over()) << "the pilots finish a match in twenty minutes";
    const DuelGame& shown = attract->duel().shown();
    const bool hostWon = shown.ownFrags == AttractDuel::fragLimit;
    ASSERT_TRUE(hostWon || shown.opponentFrags == AttractDuel::fragLimit);
    const std::string winner = hostWon ? "Computer (normal)" : "Computer (hard)";
    EXPECT_EQ(shown.message.text(), winner + " wins!");
    EXPECT_FALSE(shown.message.isExpired());

    const int winnerFrames = static_cast<int>(AttractDuel::winnerShownMs / stepMs);
    for (int i = 1; i < winnerFrames; ++i) {
        modes.step(clock.next());
        listen();
        ASSERT_EQ(modes.top(), attract) << "the winner is still shown after " << i * stepMs << " ms";
    }
    EXPECT_EQ(shown.message.text(), winner + " wins!");
    EXPECT_EQ(shots, 0) << "shots heard from the watched duel";
    EXPECT_EQ(loopFrames, 0) << "frames with the thrust heard";
    EXPECT_EQ(otherMusicFrames, 0) << "frames with another piece than the menu's";
    modes.step(clock.next());
    ASSERT_EQ(modes.top(), menu) << "five seconds of the winner, then the menu";
    EXPECT_TRUE(menu->isRunning());

    EXPECT_EQ(framesUntilAttract(), framesInAMinute) << "the menu waits a whole minute again";
}
