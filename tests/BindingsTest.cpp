// The game's actions through the binding table: keys and pad buttons swap
// rather than get lost, the frames a game gets hold the game keys for what
// the player bound, and the options screen binds from the frames it is given.
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "app/LiveInput.h"
#include "app/ModeStack.h"
#include "core/PlayerSettings.h"
#include "game/SinglePlayerGame.h"
#include "menus/BindingCapture.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "support/GlTestEnvironment.h"

using platform::Key;
using platform::Keyboard;
using platform::PadButton;

namespace {

std::set<Key> heldKeys(const Controls& controls)
{
    std::set<Key> held;
    for (size_t k = 0; k < static_cast<size_t>(Key::COUNT); ++k)
        if (controls.isDown(static_cast<Key>(k)))
            held.insert(static_cast<Key>(k));
    return held;
}

Controls::KeySet keys(std::initializer_list<Key> down)
{
    Controls::KeySet set;
    for (Key key : down)
        set[static_cast<size_t>(key)] = true;
    return set;
}

Controls::PadSet buttons(std::initializer_list<PadButton> down)
{
    Controls::PadSet set;
    for (PadButton button : down)
        set[static_cast<size_t>(button)] = true;
    return set;
}

Frame frameWith(std::vector<KeyPress> presses, Controls::PadSet pads = {}, Controls::KeySet held = {})
{
    static uint32_t clock = 1000;
    Controls controls;
    for (size_t k = 0; k < held.size(); ++k)
        controls.setDown(static_cast<Key>(k), held[k]);
    for (size_t b = 0; b < pads.size(); ++b)
        controls.setPadDown(static_cast<PadButton>(b), pads[b]);
    for (const KeyPress& press : presses)
        controls.addPress(press.key, press.character);
    clock += 10;
    return Frame::at(clock, 10, std::move(controls));
}

KeyPress press(Key key) { return {key, -1}; }

class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override { playerSettings::choose(Settings{}); }
    void TearDown() override
    {
        playerSettings::choose(Settings{});
        Keyboard::releaseAll();
    }
    const Bindings& bound() const { return playerSettings::current().bindings; }
};

} // namespace

TEST_F(BindingsTest, AKeyOrButtonTakenFromAnotherActionSwapsAndReservedOnesAreRefused)
{
    Bindings bindings;
    ASSERT_TRUE(bindings.bind(GameAction::Fire, Key::Up));
    EXPECT_EQ(bindings.key(GameAction::Fire), Key::Up);
    EXPECT_EQ(bindings.key(GameAction::Thrust), Key::Space) << "thrust takes fire's old key";
    ASSERT_TRUE(bindings.bind(GameAction::Pause, PadButton::A));
    EXPECT_EQ(bindings.padButton(GameAction::Fire), PadButton::X);
    for (Key reserved : {Key::Escape, Key::Enter, Key::Backspace, Key::R, Key::F, Key::D, Key::M, Key::O}) {
        const Bindings before = bindings;
        EXPECT_FALSE(bindings.bind(GameAction::Fire, reserved));
        EXPECT_TRUE(bindings == before);
    }
    EXPECT_FALSE(bindings.bind(GameAction::Fire, PadButton::Back));
    EXPECT_FALSE(bindings.bind(GameAction::Fire, PadButton::Start));
}

// What a game sees of the keyboard, the pads and the presses.
TEST_F(BindingsTest, AGameGetsTheGameKeysForWhatIsBound)
{
    Bindings fireOnX;
    fireOnX.bind(GameAction::Fire, Key::X);
    fireOnX.bind(GameAction::Fire, PadButton::RightShoulder);
    Bindings swapped;
    swapped.bind(GameAction::Thrust, Key::Space); // fire now on Up
    const struct Case {
        const char* what;
        const Bindings& bindings;
        Controls::KeySet keyboard;
        Controls::PadSet pads;
        std::set<Key> held;
    } cases[] = {
        {"defaults: as the keys are", Bindings{}, keys({Key::Left, Key::Space}), {}, {Key::Left, Key::Space}},
        {"defaults: the pad's usual layout",
         Bindings{},
         {},
         buttons({PadButton::A, PadButton::DPadUp, PadButton::B}),
         {Key::Space, Key::Up, Key::Enter}},
        {"the new key fires", fireOnX, keys({Key::X}), {}, {Key::Space}},
        {"Space no longer does", fireOnX, keys({Key::Space}), {}, {}},
        {"the new pad button fires", fireOnX, {}, buttons({PadButton::RightShoulder}), {Key::Space}},
        {"pad A no longer does", fireOnX, {}, buttons({PadButton::A}), {}},
        {"keys bound to nothing keep their meaning",
         fireOnX,
         keys({Key::Escape, Key::R, Key::Q}),
         {},
         {Key::Escape, Key::R, Key::Q}},
        {"swapped keys swap", swapped, keys({Key::Up}), {}, {Key::Space}},
        {"swapped keys swap back", swapped, keys({Key::Space}), {}, {Key::Up}},
    };
    for (const Case& c : cases) {
        const Controls seen = LiveInput::gameControls(c.bindings, c.keyboard, c.pads, {});
        EXPECT_EQ(heldKeys(seen), c.held) << c.what;
        EXPECT_TRUE(seen.padHeld().none()) << c.what << ": a game reads keys only";
    }
}

TEST_F(BindingsTest, PressesOfBoundKeysArriveAsTheGameKeysAndKeepTheirCharacters)
{
    Bindings fireOnX;
    fireOnX.bind(GameAction::Fire, Key::X);
    const Controls seen = LiveInput::gameControls(
        fireOnX, {}, {}, {{Key::X, 'x'}, {Key::Space, ' '}, {Key::Q, 'q'}, {Key::Backspace, 8}});
    const std::vector<std::pair<Key, int>> expected = {
        {Key::Space, 'x'}, {Key::Unknown, ' '}, {Key::Q, 'q'}, {Key::Backspace, 8}};
    std::vector<std::pair<Key, int>> got;
    for (const KeyPress& p : seen.presses())
        got.emplace_back(p.key, p.character);
    EXPECT_EQ(got, expected);
}

// LiveInput, the frame source the runner reads, binds only for a game.
TEST_F(BindingsTest, LiveFramesAreBoundOnlyWhileAGameReadsThem)
{
    Settings settings;
    settings.bindings.bind(GameAction::Fire, Key::X);
    playerSettings::choose(settings);
    LiveInput input;
    Keyboard::setDown(Key::X, true);
    EXPECT_EQ(heldKeys(input.read().controls), std::set<Key>{Key::X}) << "a menu sees the key itself";
    input.readGameActions(true);
    EXPECT_EQ(heldKeys(input.read().controls), std::set<Key>{Key::Space});
    Keyboard::setDown(Key::X, false);
    Keyboard::setDown(Key::Space, true);
    EXPECT_TRUE(heldKeys(input.read().controls).empty());
}

// Down to "Fire", Enter, a key: bound, through the mode stack as the runner drives it.
class OptionsScreenTest : public BindingsTest {
protected:
    void SetUp() override
    {
        BindingsTest::SetUp();
        auto owned = std::make_unique<OptionsMenu>(0, nullptr);
        options = owned.get();
        stack.push(std::move(owned), {});
    }

    void step(const Frame& frame) { stack.step(frame); }
    void startBindingFire(Controls::PadSet padHeld = {})
    {
        while (options->selected != OptionsMenu::FireRow)
            step(frameWith({press(options->selected < OptionsMenu::FireRow ? Key::Down : Key::Up)}));
        ASSERT_EQ(options->selected, OptionsMenu::FireRow);
        step(frameWith({{Key::Enter, 13}}, padHeld));
        ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr) << "waiting for the new key";
    }

    ModeStack stack;
    OptionsMenu* options = nullptr;
};

TEST_F(OptionsScreenTest, APressedKeyBindsAndTheOneItHadMovesToTheOtherAction)
{
    startBindingFire();
    step(frameWith({press(Key::Enter), press(Key::R)})); // kept for their own meaning
    ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr);
    step(frameWith({press(Key::Up)}));
    step(frameWith({}));
    EXPECT_EQ(stack.top(), options) << "back on the options screen";
    EXPECT_EQ(bound().key(GameAction::Fire), Key::Up);
    EXPECT_EQ(bound().key(GameAction::Thrust), Key::Space);
}

TEST_F(OptionsScreenTest, EscapeCancelsTheBindingAndStaysOnTheOptions)
{
    startBindingFire();
    step(frameWith({press(Key::Escape)}, {}, keys({Key::Escape})));
    EXPECT_EQ(stack.top(), options);
    step(frameWith({press(Key::Escape)}, {}, keys({Key::Escape})));
    EXPECT_EQ(stack.top(), options) << "the Escape still held does not leave the options too";
    EXPECT_TRUE(bound() == Bindings{});
}

// A pad button presses its usual key as well; the button is what is bound.
TEST_F(OptionsScreenTest, APadButtonBindsTheSameWayOnlyOncePressedAfresh)
{
    startBindingFire(buttons({PadButton::B}));
    step(frameWith({}, buttons({PadButton::B})));
    EXPECT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr) << "the B that chose is still held";
    step(frameWith({}));
    step(frameWith({press(Key::P)}, buttons({PadButton::X}))); // pause's button, which also presses P
    step(frameWith({}));
    EXPECT_EQ(stack.top(), options);
    EXPECT_EQ(bound().padButton(GameAction::Fire), PadButton::X);
    EXPECT_EQ(bound().padButton(GameAction::Pause), PadButton::A) << "pause takes fire's old button";
    EXPECT_EQ(bound().key(GameAction::Fire), Key::Space) << "the P the pad pressed binds no key";

    Bindings expected = bound();
    expected.bind(GameAction::Fire, PadButton::Y);
    startBindingFire();
    step(frameWith({}, buttons({PadButton::Y})));
    EXPECT_TRUE(bound() == expected);
    EXPECT_EQ(LiveInput::gameControls(bound(), {}, buttons({PadButton::Y}), {}).isDown(Key::Space), true);
}

TEST_F(OptionsScreenTest, LeftAndRightChangeTheSettingsAndDefaultsRestoreTheBindings)
{
    step(frameWith({press(Key::Right)}));
    EXPECT_FALSE(playerSettings::current().fullscreen);
    step(frameWith({press(Key::Down), press(Key::Down), press(Key::Down)}));
    step(frameWith({press(Key::Left), press(Key::Left)}));
    EXPECT_EQ(playerSettings::current().volume, 80);
    step(frameWith({press(Key::Right), press(Key::Right), press(Key::Right)}));
    EXPECT_EQ(playerSettings::current().volume, 100) << "held to 100";
    Settings rebound = playerSettings::current();
    rebound.bindings.bind(GameAction::Pause, Key::Q);
    playerSettings::choose(rebound);
    for (int row = OptionsMenu::VolumeRow; row < OptionsMenu::DefaultsRow; ++row)
        step(frameWith({press(Key::Down)}));
    step(frameWith({{Key::Enter, 13}}));
    EXPECT_TRUE(bound() == Bindings{});
    EXPECT_EQ(playerSettings::current().volume, 100) << "defaults are the keys only";
    step(frameWith({press(Key::Down)}));
    step(frameWith({{Key::Enter, 13}}));
    step(frameWith({}));
    EXPECT_TRUE(stack.empty()) << "Back leaves";
}

TEST_F(BindingsTest, OReachesTheOptionsFromTheMenuAndFromAPausedGame)
{
    platform::Clock::set(1000);
    MainMenu menu(0);
    Controls o;
    o.setDown(Key::O, true);
    EXPECT_NE(dynamic_cast<OptionsMenu*>(menu.handleKeys(Frame::at(1000, 10, o)).get()), nullptr);

    SinglePlayerGame game(0);
    game.openOptions = [](uint32_t now) { return std::make_unique<OptionsMenu>(now, nullptr); };
    EXPECT_EQ(game.frame(Frame::at(1000, 10, o)), nullptr) << "not while playing";
    Controls p;
    p.setDown(Key::P, true);
    game.frame(Frame::at(1400, 10, p));
    ASSERT_TRUE(game.paused);
    EXPECT_NE(dynamic_cast<OptionsMenu*>(game.frame(Frame::at(1800, 10, o)).get()), nullptr);
}
