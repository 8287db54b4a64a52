// The frame loop's promises, on the real modes: keys held when a mode comes
// to the top do not act there, timers keep seconds at any frame rate, and a
// stall never turns the ship around or throws it across the arena.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HighScoreTestFolder.h"
#include "app/ModeStack.h"
#include "app/ReplayInput.h"
#include "app/Runner.h"
#include "core/Frame.h"
#include "core/GameRandom.h"
#include "game/HighScoreScreen.h"
#include "game/SinglePlayerGame.h"
#include "menus/MainMenu.h"
#include "menus/NetSetupMenu.h"
#include "platform/Clock.h"
#include "render/Canvas.h"
#include "support/GlTestEnvironment.h"

using platform::Key;
using testing_support::testLook;
using testing_support::testMenuPictures;

namespace {

constexpr uint32_t startClock = 300000;

// Hands out frames at a chosen rate with the keys a test holds, as the
// runner would from a hand-driven clock.
class FrameClock {
public:
    explicit FrameClock(uint32_t stepMs) : stepMs_(stepMs) {}

    Frame next() { return after(stepMs_); }

    Frame after(uint32_t elapsedMs)
    {
        now_ += elapsedMs;
        Controls controls = held_;
        for (Key key : pressed_)
            controls.addPress(key, -1);
        pressed_.clear();
        return Frame::at(now_, elapsedMs, controls);
    }

    void hold(Key key) { held_.setDown(key, true); }
    void release(Key key) { held_.setDown(key, false); }
    // Down from the next frame on, as a fresh press.
    void press(Key key)
    {
        hold(key);
        pressed_.push_back(key);
    }

    uint32_t now() const { return now_; }
    const Controls::KeySet& held() const { return held_.held(); }

private:
    uint32_t stepMs_;
    uint32_t now_ = startClock;
    Controls held_;
    std::vector<Key> pressed_;
};

// A mode that only counts what the runner asks of it.
class CountingMode : public Mode {
public:
    std::unique_ptr<Mode> frame(const Frame&) override
    {
        ++frames;
        return nullptr;
    }
    void draw(const view::Look&) override { ++draws; }
    bool isRunning() const override { return true; }

    int frames = 0;
    int draws = 0;
};

class FrameLoopTest : public HighScoreFolderTest {
protected:
    void SetUp() override
    {
        HighScoreFolderTest::SetUp();
        gameRandom::seed(8);
    }

    // Steps the stack until the condition holds; false after `frames` frames.
    template <typename Condition>
    bool stepUntil(ModeStack& modes, FrameClock& clock, Condition condition, int frames = 500)
    {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            modes.step(clock.next());
        }
        return condition();
    }

    // A main menu at rest with its first entry chosen by Enter.
    Mode* enterFirstEntry(ModeStack& modes, FrameClock& clock, MainMenu*& menu)
    {
        auto owned = std::make_unique<MainMenu>(clock.now(), testMenuPictures());
        menu = owned.get();
        modes.push(std::move(owned), clock.held());
        EXPECT_TRUE(stepUntil(modes, clock, [&] { return menu->ring.atRest(); }));
        clock.press(Key::Enter);
        EXPECT_TRUE(stepUntil(
            modes, clock, [&] { return modes.top() != menu; }, 50));
        clock.release(Key::Enter);
        return modes.top();
    }
};

} // namespace

TEST_F(FrameLoopTest, EscapeHeldToLeaveAGameLeavesTheMenuUntilPressedAfresh)
{
    FrameClock clock(10);
    ModeStack modes;
    MainMenu* menu = nullptr;
    Mode* game = enterFirstEntry(modes, clock, menu);
    ASSERT_NE(dynamic_cast<SinglePlayerGame*>(game), nullptr);

    clock.hold(Key::Escape);
    modes.step(clock.next());
    EXPECT_EQ(modes.top(), menu) << "Escape leaves the game";
    for (int i = 0; i < 200; ++i)
        modes.step(clock.next());
    EXPECT_EQ(modes.top(), menu) << "two seconds of the same Escape held on the menu";

    clock.release(Key::Escape);
    modes.step(clock.next());
    EXPECT_EQ(modes.top(), menu);
    clock.press(Key::Escape);
    modes.step(clock.next());
    EXPECT_TRUE(modes.empty()) << "a fresh Escape in the menu ends the program";
}

TEST_F(FrameLoopTest, TheEnterThatOpensAScreenDoesNotCloseItUntilPressedAgain)
{
    FrameClock clock(10);
    ModeStack modes;
    MainMenu* menu = nullptr;
    auto owned = std::make_unique<MainMenu>(clock.now(), testMenuPictures());
    menu = owned.get();
    modes.push(std::move(owned), clock.held());
    ASSERT_TRUE(stepUntil(modes, clock, [&] { return menu->ring.atRest(); }));
    clock.press(Key::Down);
    modes.step(clock.next());
    clock.release(Key::Down);
    ASSERT_TRUE(stepUntil(modes, clock, [&] { return menu->ring.atRest(); }));
    ASSERT_EQ(menu->items.selected, MainMenu::HighScoresEntry);

    clock.press(Key::Enter);
    ASSERT_TRUE(stepUntil(
        modes, clock, [&] { return modes.top() != menu; }, 50));
    ASSERT_NE(dynamic_cast<HighScoreScreen*>(modes.top()), nullptr);
    for (int i = 0; i < 100; ++i)
        modes.step(clock.next());
    EXPECT_NE(modes.top(), menu) << "a second of the same Enter held does not close the table";

    clock.release(Key::Enter);
    modes.step(clock.next());
    clock.press(Key::Enter);
    EXPECT_TRUE(stepUntil(
        modes, clock, [&] { return modes.top() == menu; }, 5));
}

// What counted frames before counts time: the same seconds at 50 frames a
// second as at 100.
TEST_F(FrameLoopTest, AMessageAndTheRingSwingLastTheSameSecondsAtFiftyFramesASecond)
{
    auto messageSeconds = [](uint32_t stepMs) {
        FrameClock clock(stepMs);
        NetSetupMenu menu(clock.now(), testMenuPictures());
        menu.message.setText("Could Not Connect To Server");
        menu.message.timeLeft = 5.0f;
        const uint32_t start = clock.now();
        while (!menu.message.isExpired() && clock.now() - start < 20000)
            menu.frame(clock.next());
        return float(clock.now() - start) * 0.001f;
    };
    auto swingSeconds = [](uint32_t stepMs) {
        FrameClock clock(stepMs);
        MainMenu menu(clock.now(), testMenuPictures());
        const uint32_t start = clock.now();
        while (!menu.ring.atRest() && clock.now() - start < 20000)
            menu.frame(clock.next());
        return float(clock.now() - start) * 0.001f;
    };
    EXPECT_NEAR(messageSeconds(10), 5.0f, 0.011f);
    EXPECT_NEAR(messageSeconds(20), 5.0f, 0.021f);
    EXPECT_NEAR(swingSeconds(10), 0.65f, 0.011f) << "the swing's 65 frames at 100 a second";
    EXPECT_NEAR(swingSeconds(20), swingSeconds(10), 0.021f);
    EXPECT_NEAR(swingSeconds(33), swingSeconds(10), 0.034f) << "a rate that does not divide 10 ms";
}

// Motions tuned as an amount per 10 ms frame move exactly that amount at 100
// frames a second, and in proportion at other rates.
TEST(NominalFramesIn, CountsTheStepsWholeMillisecondsSoTheNominalRateGivesExactlyOne)
{
    for (uint32_t ms : {1u, 5u, 10u, 16u, 20u, 33u, 100u})
        EXPECT_EQ(nominalFramesIn(Frame::at(0, ms, {}).dt), static_cast<float>(ms) / 10.0f) << ms << " ms";
    EXPECT_EQ(nominalFramesIn(Frame::at(0, 3000, {}).dt), 10.0f) << "a stall counts as its capped step";
}

TEST_F(FrameLoopTest, AThreeSecondStallKeepsTheShipsSpinAndItsPlace)
{
    FrameClock clock(10);
    SinglePlayerGame game(clock.now());
    game.session.state = GameState::Playing;
    game.session.ship.protectTime = 10.0f;
    game.session.asteroids.clear();
    clock.hold(Key::Right);
    clock.hold(Key::Up);
    for (int i = 0; i < 40; ++i)
        game.frame(clock.next());
    clock.release(Key::Right);
    clock.release(Key::Up);
    const float spin = game.session.ship.rotationSpeed;
    const float speed = game.session.ship.velocity.magnitude;
    const float x = game.session.ship.x;
    const float y = game.session.ship.y;
    ASSERT_GT(spin, 100.0f) << "spinning clockwise";
    ASSERT_GT(speed, 20.0f);

    game.frame(clock.after(3000));
    EXPECT_GT(game.session.ship.rotationSpeed, 0.0f) << "still spinning the same way";
    EXPECT_LT(game.session.ship.rotationSpeed, spin);
    EXPECT_GT(game.session.ship.velocity.magnitude, 0.0f);
    const float moved = std::hypot(game.session.ship.x - x, game.session.ship.y - y);
    EXPECT_LE(moved, speed * 0.1f + 0.01f) << "no further than a tenth of a second's flight";
}

// Slow start-up work (the audio device) waits for the first picture.
TEST_F(FrameLoopTest, TheRunnerShowsTheFirstFrameBeforeItsStartUpWorkAndDoesItOnce)
{
    Replay threeFrames;
    threeFrames.frames.resize(3); // 0 ms each: the runner does not sleep
    ReplayInput input(threeFrames, ReplayInput::ViewerEscape::Ignored);
    auto owned = std::make_unique<CountingMode>();
    CountingMode& mode = *owned;
    std::vector<int> drawsWhenCalled;
    Runner(input, testLook(), [&] { drawsWhenCalled.push_back(mode.draws); }).run(std::move(owned));
    EXPECT_EQ(drawsWhenCalled, std::vector<int>{1});
}

namespace {

// What a ShadingMode and the runner's after-frame work saw, kept outside the
// mode, which the runner destroys once it has ended.
struct FrameLog {
    std::string events;               // "f1 a1 d1 f2 ...": frames, after-frame work and draws, by frame number
    std::vector<Frame> frames;        // the frames the mode was handed
    std::vector<uint8_t> shownBefore; // the red of the picture on screen when each frame began
    int played = 0;
};

// Fills the screen with a red that tells its frames apart, and reads back the
// picture left on screen as each frame begins; each frame's update takes
// workMs on the clock, and the mode ends after `frames` of them.
class ShadingMode : public Mode {
public:
    ShadingMode(FrameLog& log, int frames, uint32_t workMs) : log_(log), frames_(frames), workMs_(workMs) {}

    static uint8_t red(int frame) { return static_cast<uint8_t>(40 * frame); }

    std::unique_ptr<Mode> frame(const Frame& frame) override
    {
        log_.shownBefore.push_back(testing_support::readPixel(100, 100).r);
        log_.frames.push_back(frame);
        ++log_.played;
        log_.events += "f" + std::to_string(log_.played) + " ";
        platform::Clock::advance(workMs_);
        return nullptr;
    }
    void draw(const view::Look&) override
    {
        log_.events += "d" + std::to_string(log_.played) + " ";
        render::fill({0, 0, 1024, 768}, render::Transform::at(0, 0), {red(log_.played) / 255.0f, 0, 0, 1});
    }
    bool isRunning() const override { return log_.played < frames_; }

private:
    FrameLog& log_;
    int frames_;
    uint32_t workMs_;
};

} // namespace

// Whether the runner has time to sleep or not (and when not, it plays the
// next frame while the last picture is still being drawn), every frame
// reaches the mode once and in turn with the source's time and keys, the
// after-frame work follows each frame before its picture is drawn, and each
// picture shows its own frame's update: the one on screen as a frame begins
// is its predecessor's.
TEST_F(FrameLoopTest, EveryFrameIsPlayedInTurnAndShownAsItsOwnUpdateLeftIt)
{
    constexpr int shownFrames = 5;
    struct Case {
        const char* name;
        uint32_t frameMs; // of every recorded frame
        uint32_t workMs;  // what each update costs on the clock
    } cases[] = {
        {"frames of no time at all", 0, 0},
        {"updates longer than their frames", 1, 3},
        {"time left to sleep", 2, 0},
    };
    for (const Case& c : cases) {
        Replay recording;
        recording.startTime = 5000;
        for (int i = 0; i < shownFrames + 3; ++i) {
            ReplayFrame frame;
            frame.elapsedMs = c.frameMs;
            frame.controls.setDown(i % 2 ? Key::Left : Key::Up, true);
            recording.frames.push_back(frame);
        }
        std::vector<Frame> expected;
        ReplayInput reference(recording, ReplayInput::ViewerEscape::Ignored);
        for (Frame frame; expected.size() < shownFrames && reference.next(frame);)
            expected.push_back(frame);

        testing_support::clearScreen();
        FrameLog log;
        ReplayInput input(recording, ReplayInput::ViewerEscape::Ignored);
        Runner(input, testLook(), {}, [&log] {
            log.events += "a" + std::to_string(log.played) + " ";
        }).run(std::make_unique<ShadingMode>(log, shownFrames, c.workMs));

        EXPECT_EQ(log.events, "f1 a1 d1 f2 a2 d2 f3 a3 d3 f4 a4 d4 f5 a5 d5 a5 ")
            << c.name << ": the last after-frame work is the ended mode's leaving frame";
        ASSERT_EQ(log.frames.size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(log.frames[i].now, expected[i].now) << c.name << ", frame " << i + 1;
            EXPECT_EQ(log.frames[i].elapsedMs, expected[i].elapsedMs) << c.name << ", frame " << i + 1;
            EXPECT_EQ(log.frames[i].controls.held(), expected[i].controls.held()) << c.name << ", frame " << i + 1;
        }
        std::vector<uint8_t> eachPredecessor{0};
        for (int frame = 1; frame < shownFrames; ++frame)
            eachPredecessor.push_back(ShadingMode::red(frame));
        EXPECT_EQ(log.shownBefore, eachPredecessor) << c.name;
    }
}
