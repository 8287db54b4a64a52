// The game's actions through the binding table: keys and pad buttons swap
// rather than get lost, the frames a game gets hold the game keys for what
// the player bound, and the options screen binds from the frames it is given.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "app/LiveInput.h"
#include "app/ModeStack.h"
#include "core/Bindings.h"
#include "core/GameRandom.h"
#include "core/InputNames.h"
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
using testing_support::testMenuPictures;

namespace {

// Collects the held keys by asking about each enum value below COUNT, so a whole keyboard state
// compares as one std::set. A key that is down but not expected then fails a test just as a
// missing one does.
std::set<Key> heldKeys(const Controls& controls)
{
    std::set<Key> held;
    for (size_t k = 0; k < static_cast<size_t>(Key::COUNT); ++k)
        if (controls.isDown(static_cast<Key>(k)))
            held.insert(static_cast<Key>(k));
    return held;
}

// Turns a list of keys into the set LiveInput::gameControls takes, indexed by the enum's value.
// Keys not named stay up, a key named twice counts once, and an empty list is an empty keyboard.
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

// Builds one frame for a menu or the mode stack without touching the global Keyboard. Presses and
// held state are separate inputs: a press here does not mark its key as held, so a test about a
// key still being down has to pass it in both.
Frame frameWith(std::vector<KeyPress> presses, Controls::PadSet pads = {}, Controls::KeySet held = {})
{
    // The clock is static, so it runs on through the whole test program instead of starting again
    // in each test. Frames come at 1010, 1020, 1030 and so on, and each step matches the 10 given
    // to Frame::at. Tests using this must compare states and not absolute times.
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

// The -1 means the press carries no character. Where a test wants one, as for Enter with 13, it
// writes out the key and character pair instead.
KeyPress press(Key key) { return {key, -1}; }

class BindingsTest : public ::testing::Test {
protected:
    // The chosen settings are global to the program, so each test starts from the defaults
    // whatever ran before it.
    void SetUp() override { playerSettings::choose(Settings{}); }
    void TearDown() override
    {
        playerSettings::choose(Settings{});
        // The keyboard state is static too; a key left down by one test would otherwise be seen by
        // the next LiveInput that reads it.
        Keyboard::releaseAll();
    }
    // Asks for the current settings at each call, so a test sees what the options screen has just
    // chosen and not a table kept from earlier.
    const Bindings& bound() const { return playerSettings::current().bindings; }
};

} // namespace

TEST_F(BindingsTest, AKeyOrButtonTakenFromAnotherActionSwapsAndReservedOnesAreRefused)
{
    Bindings bindings;
    // By default fire is on Space and thrust on Up. Giving Up to fire leaves thrust without a key,
    // so thrust receives Space. The pad works alike below: pause takes A from fire, and fire gets
    // X, which was pause's.
    ASSERT_TRUE(bindings.bind(GameAction::Fire, Key::Up));
    EXPECT_EQ(bindings.key(GameAction::Fire), Key::Up);
    EXPECT_EQ(bindings.key(GameAction::Thrust), Key::Space) << "thrust takes fire's old key";
    ASSERT_TRUE(bindings.bind(GameAction::Pause, PadButton::A));
    EXPECT_EQ(bindings.padButton(GameAction::Fire), PadButton::X);
    for (Key reserved : {Key::Escape, Key::Enter, Key::Backspace, Key::R, Key::F, Key::D, Key::M, Key::O}) {
        // The whole table is copied and compared, because a refused bind must change nothing at
        // all: a swap done halfway would leave fire's key right but another action's wrong.
        const Bindings before = bindings;
        EXPECT_FALSE(bindings.bind(GameAction::Fire, reserved));
        EXPECT_TRUE(bindings == before);
    }
    EXPECT_FALSE(bindings.bind(GameAction::Fire, PadButton::Back));
    EXPECT_FALSE(bindings.bind(GameAction::Fire, PadButton::Start));
}

// The second player's keys out of the box: at the left of the keyboard, none
// of them the first player's or a key with a meaning of its own, and the
// usual layout on their own pad.
TEST_F(BindingsTest, TheSecondPlayerHasKeysOfTheirOwnByDefault)
{
    const Bindings bindings;
    const struct {
        GameAction action;
        Key key;
        PadButton button;
        const char* setting;
    } expected[] = {
        {GameAction::SecondTurnLeft, Key::Z, PadButton::DPadLeft, "second_turn_left"},
        {GameAction::SecondTurnRight, Key::C, PadButton::DPadRight, "second_turn_right"},
        {GameAction::SecondThrust, Key::S, PadButton::DPadUp, "second_thrust"},
        {GameAction::SecondFire, Key::Tab, PadButton::A, "second_fire"},
    };
    // A set drops duplicates, so its size equals the number of actions only if no two of them
    // share a key. The swap rule relies on this: a key has at most one owner to hand the old key
    // to.
    std::set<Key> keysTaken;
    for (size_t a = 0; a < Bindings::actionCount; ++a)
        keysTaken.insert(bindings.key(static_cast<GameAction>(a)));
    EXPECT_EQ(keysTaken.size(), Bindings::actionCount) << "no key is two actions'";
    for (const auto& e : expected) {
        SCOPED_TRACE(e.setting);
        EXPECT_EQ(bindings.key(e.action), e.key);
        EXPECT_EQ(Bindings::gameKey(e.action), e.key);
        EXPECT_EQ(bindings.padButton(e.action), e.button);
        EXPECT_EQ(Bindings::playerOf(e.action), Player::Second);
        EXPECT_STREQ(Bindings::settingName(e.action), e.setting);
        EXPECT_TRUE(Bindings::canBind(e.key));
        // This list has P on top of the keys that bind refuses. P may be bound, but it is the
        // first player's pause by default, so the second player's defaults have to keep off it as
        // well.
        for (Key own : {Key::Escape, Key::Enter, Key::Backspace, Key::P, Key::R, Key::F, Key::D, Key::M, Key::O})
            EXPECT_NE(e.key, own);
    }
}

// Both players share the keyboard, so a key moves between them as between
// any two actions; each has a pad of their own, so a button swaps only
// among one player's actions.
TEST_F(BindingsTest, TheTwoPlayersSwapKeysButEachKeepsTheirOwnPadButtons)
{
    Bindings bindings;
    // Space belongs to the first player's fire, so the swap crosses players: second fire goes from
    // Tab to Space and fire takes Tab. In the same way, turn left taking C below hands Left to the
    // second player's turn right.
    ASSERT_TRUE(bindings.bind(GameAction::SecondFire, Key::Space));
    EXPECT_EQ(bindings.key(GameAction::SecondFire), Key::Space);
    EXPECT_EQ(bindings.key(GameAction::Fire), Key::Tab) << "the first player takes the second's old key";
    ASSERT_TRUE(bindings.bind(GameAction::TurnLeft, Key::C));
    EXPECT_EQ(bindings.key(GameAction::SecondTurnRight), Key::Left);

    // Both players have DPadRight on turn right by default. Only the second player's turn right
    // gives it up and receives DPadLeft; the first player's two turns must read as before, since
    // the same button on the other pad is a different input.
    ASSERT_TRUE(bindings.bind(GameAction::SecondTurnLeft, PadButton::DPadRight));
    EXPECT_EQ(bindings.padButton(GameAction::SecondTurnLeft), PadButton::DPadRight);
    EXPECT_EQ(bindings.padButton(GameAction::SecondTurnRight), PadButton::DPadLeft) << "swapped on their own pad";
    EXPECT_EQ(bindings.padButton(GameAction::TurnLeft), PadButton::DPadLeft) << "the first player's pad as it was";
    EXPECT_EQ(bindings.padButton(GameAction::TurnRight), PadButton::DPadRight);
    EXPECT_EQ(bindings.actionOf(PadButton::DPadRight, Player::Second), GameAction::SecondTurnLeft);
    EXPECT_EQ(bindings.actionOf(PadButton::DPadRight, Player::First), GameAction::TurnRight);
    // COUNT is the answer for a button that does nothing for that player. X is the first player's
    // pause, so this also shows that the lookup does not fall back to the other player's table.
    EXPECT_EQ(bindings.actionOf(PadButton::X, Player::Second), GameAction::COUNT) << "no pause of their own";
    EXPECT_FALSE(bindings.bind(GameAction::SecondFire, Key::D)) << "the view keys keep their meaning";
    EXPECT_FALSE(bindings.bind(GameAction::SecondFire, PadButton::Back));
}

// Each player's command comes from their own keys and their own pad only,
// whatever the other holds.
TEST_F(BindingsTest, EachPlayersCommandIsTheirOwnKeysAndPad)
{
    Bindings fireOnK;
    fireOnK.bind(GameAction::SecondFire, Key::K);
    const auto command = [](bool left, bool right, bool thrust, bool fire) {
        ShipCommand c;
        c.turnLeft = left;
        c.turnRight = right;
        c.thrust = thrust;
        c.fire = fire;
        return c;
    };
    const ShipCommand none = command(false, false, false, false);
    // The bindings member is a reference, and many rows bind it to a temporary Bindings{}. Brace
    // initialization of an aggregate keeps such a temporary alive as long as the array. Giving
    // Case a constructor would end that and leave the references dangling.
    const struct Case {
        const char* what;
        const Bindings& bindings;
        Controls::KeySet keyboard;
        Controls::PadSet firstPad;
        Controls::PadSet secondPad;
        ShipCommand first;
        ShipCommand second;
    } cases[] = {
        {"Z", Bindings{}, keys({Key::Z}), {}, {}, none, command(true, false, false, false)},
        {"C", Bindings{}, keys({Key::C}), {}, {}, none, command(false, true, false, false)},
        {"S", Bindings{}, keys({Key::S}), {}, {}, none, command(false, false, true, false)},
        {"Tab", Bindings{}, keys({Key::Tab}), {}, {}, none, command(false, false, false, true)},
        {"Left and Up with C and Tab",
         Bindings{},
         keys({Key::Left, Key::Up, Key::C, Key::Tab}),
         {},
         {},
         command(true, false, true, false),
         command(false, true, false, true)},
        {"the second pad's d-pad and A",
         Bindings{},
         {},
         {},
         buttons({PadButton::DPadLeft, PadButton::A}),
         none,
         command(true, false, false, true)},
        {"the first pad's d-pad and A",
         Bindings{},
         {},
         buttons({PadButton::DPadRight, PadButton::A}),
         {},
         command(false, true, false, true),
         none},
        {"K bound to the second fire", fireOnK, keys({Key::K}), {}, {}, none, command(false, false, false, true)},
        {"Tab no longer fires", fireOnK, keys({Key::Tab}), {}, {}, none, none},
    };
    for (const Case& c : cases) {
        // Both pads go in separately and come out merged with the keyboard into one Controls, from
        // which the two command functions each pick their player's part. Checking both on each row
        // is what shows that an input of one player does not leak into the other's command.
        const Controls seen = LiveInput::gameControls(c.bindings, c.keyboard, c.firstPad, c.secondPad, {});
        EXPECT_EQ(commandFrom(seen), c.first) << c.what;
        EXPECT_EQ(secondPlayerCommandFrom(seen), c.second) << c.what;
    }
}

// What a game sees of the keyboard, the pads and the presses.
TEST_F(BindingsTest, AGameGetsTheGameKeysForWhatIsBound)
{
    // Key and button are bound separately, so fire has two new inputs here, X and RightShoulder.
    // The rows below check that each of the old ones, Space and A, has stopped firing.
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
        // The result is written in the default keys, whatever the player bound. With fire on X,
        // holding X gives Space, while holding Space gives nothing, since it is no longer bound to
        // an action. With fire and thrust swapped, Up gives Space and Space gives Up. Q and
        // Escape, which stand for no action, pass through as they are.
        const Controls seen = LiveInput::gameControls(c.bindings, c.keyboard, c.pads, {});
        EXPECT_EQ(heldKeys(seen), c.held) << c.what;
        EXPECT_TRUE(seen.padHeld().none()) << c.what << ": a game reads keys only";
    }
}

// The keys a frame holds under the bindings, as the ship is asked to act on
// them: each action's bound key or button gives its part of the command and
// nothing else does.
TEST_F(BindingsTest, TheShipsCommandIsWhatTheBoundKeysAndButtonsAsk)
{
    Bindings fireOnX;
    fireOnX.bind(GameAction::Fire, Key::X);
    Bindings swapped;
    swapped.bind(GameAction::Thrust, Key::Space); // fire now on Up
    const auto command = [](bool left, bool right, bool thrust, bool fire) {
        ShipCommand c;
        c.turnLeft = left;
        c.turnRight = right;
        c.thrust = thrust;
        c.fire = fire;
        return c;
    };
    const struct Case {
        const char* what;
        const Bindings& bindings;
        Controls::KeySet keyboard;
        Controls::PadSet pads;
        ShipCommand expected;
    } cases[] = {
        {"nothing held", Bindings{}, {}, {}, command(false, false, false, false)},
        {"Left", Bindings{}, keys({Key::Left}), {}, command(true, false, false, false)},
        {"Right", Bindings{}, keys({Key::Right}), {}, command(false, true, false, false)},
        {"Up", Bindings{}, keys({Key::Up}), {}, command(false, false, true, false)},
        {"Space", Bindings{}, keys({Key::Space}), {}, command(false, false, false, true)},
        {"all four",
         Bindings{},
         keys({Key::Left, Key::Right, Key::Up, Key::Space}),
         {},
         command(true, true, true, true)},
        {"pause, Enter and R ask nothing of the ship",
         Bindings{},
         keys({Key::P, Key::Enter, Key::R}),
         {},
         command(false, false, false, false)},
        {"the pad's usual layout",
         Bindings{},
         {},
         buttons({PadButton::DPadLeft, PadButton::A}),
         command(true, false, false, true)},
        {"X bound to fire", fireOnX, keys({Key::X}), {}, command(false, false, false, true)},
        {"Space no longer fires", fireOnX, keys({Key::Space}), {}, command(false, false, false, false)},
        {"Up swapped to fire", swapped, keys({Key::Up}), {}, command(false, false, false, true)},
        {"Space swapped to thrust", swapped, keys({Key::Space}), {}, command(false, false, true, false)},
    };
    for (const Case& c : cases) {
        // Runs the same two steps a game relies on: bindings turn the input into game keys, then
        // commandFrom reads those. The four parts are compared one by one so that a failure names
        // the part that is wrong.
        const ShipCommand asked = commandFrom(LiveInput::gameControls(c.bindings, c.keyboard, c.pads, {}));
        EXPECT_EQ(asked.turnLeft, c.expected.turnLeft) << c.what;
        EXPECT_EQ(asked.turnRight, c.expected.turnRight) << c.what;
        EXPECT_EQ(asked.thrust, c.expected.thrust) << c.what;
        EXPECT_EQ(asked.fire, c.expected.fire) << c.what;
    }
}

TEST_F(BindingsTest, PressesOfBoundKeysArriveAsTheGameKeysAndKeepTheirCharacters)
{
    Bindings fireOnX;
    fireOnX.bind(GameAction::Fire, Key::X);
    // Only the key of a press is translated, not its character. X arrives as Space but still
    // carries 'x', so code that reads typed text gets the right letter. The real Space is bound to
    // nothing now and becomes Unknown, which keeps it from firing while its ' ' survives.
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
    // Bindings reach LiveInput through the chosen settings, not through its constructor, so they
    // have to be chosen before the reads below.
    Settings settings;
    settings.bindings.bind(GameAction::Fire, Key::X);
    playerSettings::choose(settings);
    LiveInput input;
    Keyboard::setDown(Key::X, true);
    EXPECT_EQ(heldKeys(input.read().controls), std::set<Key>{Key::X}) << "a menu sees the key itself";
    // The switch acts on the reads that follow, on the same LiveInput and with X still held: the
    // first read gave X itself, the next gives Space.
    input.readGameActions(true);
    EXPECT_EQ(heldKeys(input.read().controls), std::set<Key>{Key::Space});
    Keyboard::setDown(Key::X, false);
    Keyboard::setDown(Key::Space, true);
    // The physical Space is down, but fire has moved to X, so a game must see nothing held.
    // Passing Space through as an unbound key would keep the old binding firing.
    EXPECT_TRUE(heldKeys(input.read().controls).empty());
}

// Down to "Fire", Enter, a key: bound, through the mode stack as the runner drives it.
class OptionsScreenTest : public BindingsTest {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base has to be called by hand; without it
        // the screen would open on whatever settings the previous test had chosen.
        BindingsTest::SetUp();
        auto owned = std::make_unique<OptionsMenu>(0, nullptr);
        // The raw pointer is taken before the move, which leaves owned null. The stack owns the
        // screen from then on, so options may be used only while the screen is still on the stack.
        options = owned.get();
        stack.push(std::move(owned), {});
    }

    void step(const Frame& frame) { stack.step(frame); }
    // Starts a capture from whatever row is selected, moving up or down by one press a frame, so a
    // test can call it more than once. A fatal assertion in a helper leaves only the helper and
    // not the test, which goes on after the failure is recorded.
    void startBindingFire(Controls::PadSet padHeld = {})
    {
        while (options->selected != OptionsMenu::FireRow)
            step(frameWith({press(options->selected < OptionsMenu::FireRow ? Key::Down : Key::Up)}));
        ASSERT_EQ(options->selected, OptionsMenu::FireRow);
        // The buttons in padHeld are down in the very frame whose Enter opens the capture, as when
        // a pad button chose the row. The capture has to treat them as already held.
        step(frameWith({{Key::Enter, 13}}, padHeld));
        ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr) << "waiting for the new key";
    }

    ModeStack stack;
    OptionsMenu* options = nullptr;
};

TEST_F(OptionsScreenTest, APressedKeyBindsAndTheOneItHadMovesToTheOtherAction)
{
    startBindingFire();
    // Both keys are refused by bind, so the capture must go on waiting instead of closing with
    // nothing bound.
    step(frameWith({press(Key::Enter), press(Key::R)})); // kept for their own meaning
    ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr);
    // Up was thrust's, so fire and thrust trade keys. The empty frame after it comes before the
    // look at the top of the stack; the binding itself is already in force after the press, as the
    // Y part of the pad test shows.
    step(frameWith({press(Key::Up)}));
    step(frameWith({}));
    EXPECT_EQ(stack.top(), options) << "back on the options screen";
    EXPECT_EQ(bound().key(GameAction::Fire), Key::Up);
    EXPECT_EQ(bound().key(GameAction::Thrust), Key::Space);
}

TEST_F(OptionsScreenTest, EscapeCancelsTheBindingAndStaysOnTheOptions)
{
    startBindingFire();
    // Escape is given as both pressed and held, and the next frame repeats exactly that, as a key
    // kept down does. The first frame closes the capture; the second reaches the options screen,
    // which would leave if it took this press for a new one.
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
    // One frame with no button down ends the hold on B. The next frame then brings X as a fresh
    // press, together with the P it stands for: the button must win, or pause's key would be bound
    // to fire by a pad.
    step(frameWith({}));
    step(frameWith({press(Key::P)}, buttons({PadButton::X}))); // pause's button, which also presses P
    step(frameWith({}));
    EXPECT_EQ(stack.top(), options);
    EXPECT_EQ(bound().padButton(GameAction::Fire), PadButton::X);
    EXPECT_EQ(bound().padButton(GameAction::Pause), PadButton::A) << "pause takes fire's old button";
    EXPECT_EQ(bound().key(GameAction::Fire), Key::Space) << "the P the pad pressed binds no key";

    // The expected table is made by calling bind directly on a copy, so the screen has to give the
    // same result as the table's own rule, including any swap that Y brings about.
    Bindings expected = bound();
    expected.bind(GameAction::Fire, PadButton::Y);
    startBindingFire();
    step(frameWith({}, buttons({PadButton::Y})));
    EXPECT_TRUE(bound() == expected);
    // Follows the new button on to play: Y on the pad has to reach a game as Space, the key a game
    // reads for fire.
    EXPECT_EQ(LiveInput::gameControls(bound(), {}, buttons({PadButton::Y}), {}).isDown(Key::Space), true);
}

TEST_F(OptionsScreenTest, LeftAndRightChangeTheSettingsAndDefaultsRestoreTheBindings)
{
    step(frameWith({press(Key::Right)}));
    EXPECT_FALSE(playerSettings::current().fullscreen);
    // Each press in a frame counts, so three Downs in one frame move three rows, from the
    // fullscreen row to the volume.
    step(frameWith({press(Key::Down), press(Key::Down), press(Key::Down)}));
    step(frameWith({press(Key::Left), press(Key::Left)}));
    EXPECT_EQ(playerSettings::current().volume, 80);
    // Two presses went down to 80 and three come back up, so the last one runs into the top of the
    // range and must leave the volume at 100.
    step(frameWith({press(Key::Right), press(Key::Right), press(Key::Right)}));
    EXPECT_EQ(playerSettings::current().volume, 100) << "held to 100";
    // The music's volume, on the row below, is a setting of its own.
    step(frameWith({press(Key::Down)}));
    step(frameWith({press(Key::Left), press(Key::Left), press(Key::Left), press(Key::Left)}));
    EXPECT_EQ(playerSettings::current().musicVolume, 60);
    EXPECT_EQ(playerSettings::current().volume, 100);
    EXPECT_EQ(OptionsMenu::valueText(OptionsMenu::MusicVolumeRow), "60 %");
    EXPECT_EQ(OptionsMenu::valueText(OptionsMenu::VolumeRow), "100 %");
    // Settings are changed by copying, editing and choosing the copy. Pause goes to Q so that the
    // defaults row has something to undo; with the default table the check below would pass even
    // if the row did nothing.
    Settings rebound = playerSettings::current();
    rebound.bindings.bind(GameAction::Pause, Key::Q);
    playerSettings::choose(rebound);
    // The cursor is on the music volume row here, so this gives exactly as many Downs as there are
    // rows to the defaults row. It counts presses instead of watching the cursor, so it also
    // checks that one Down moves one row.
    for (int row = OptionsMenu::MusicVolumeRow; row < OptionsMenu::DefaultsRow; ++row)
        step(frameWith({press(Key::Down)}));
    step(frameWith({{Key::Enter, 13}}));
    EXPECT_TRUE(bound() == Bindings{});
    EXPECT_EQ(playerSettings::current().volume, 100) << "defaults are the keys only";
    EXPECT_EQ(playerSettings::current().musicVolume, 60) << "defaults are the keys only";
    step(frameWith({press(Key::Down)}));
    step(frameWith({{Key::Enter, 13}}));
    step(frameWith({}));
    EXPECT_TRUE(stack.empty()) << "Back leaves";
}

// Below the volumes: the focus pause, on by default, Left, Right or Enter
// switching it.
TEST_F(OptionsScreenTest, PauseOnFocusLossSwitchesOnAndOff)
{
    // The second condition stops the walk at the last row. If the focus row could not be reached,
    // the assertion after the loop would fail instead of the loop running for ever.
    while (options->selected != OptionsMenu::FocusPauseRow && options->selected < OptionsMenu::RowCount - 1)
        step(frameWith({press(Key::Down)}));
    ASSERT_EQ(options->selected, OptionsMenu::FocusPauseRow);
    EXPECT_EQ(OptionsMenu::valueText(OptionsMenu::FocusPauseRow), "On");
    // Starting from On, the presses give Off, On, Off, On. Left and Right both flip the value
    // instead of standing for one side each, and Enter flips it as well.
    const struct {
        Key key;
        bool on;
    } presses[] = {{Key::Right, false}, {Key::Left, true}, {Key::Enter, false}, {Key::Enter, true}};
    for (const auto& p : presses) {
        step(frameWith({{p.key, p.key == Key::Enter ? 13 : -1}}));
        EXPECT_EQ(playerSettings::current().pauseOnFocusLoss, p.on);
        EXPECT_EQ(OptionsMenu::valueText(OptionsMenu::FocusPauseRow), p.on ? "On" : "Off");
    }
    EXPECT_EQ(playerSettings::current().volume, Settings{}.volume) << "no other row changed";
}

TEST_F(BindingsTest, OReachesTheOptionsFromTheMenuAndFromAPausedGame)
{
    platform::Clock::set(1000);
    MainMenu menu(0, testMenuPictures());
    Controls o;
    o.setDown(Key::O, true);
    EXPECT_NE(dynamic_cast<OptionsMenu*>(menu.handleKeys(Frame::at(1000, 10, o)).get()), nullptr);

    SinglePlayerGame game(0);
    // The game does not build the options screen itself; it calls this function and returns the
    // new screen from frame(), as the last check expects.
    game.openOptions = [](uint32_t now) { return std::make_unique<OptionsMenu>(now, nullptr); };
    EXPECT_EQ(game.frame(Frame::at(1000, 10, o)), nullptr) << "not while playing";
    Controls p;
    p.setDown(Key::P, true);
    // Frames are 400 ms apart, the same span playHolding lets pass before it holds a key, so the P
    // is not too early to act. The pause is asserted before O is tried again, because the same O
    // did nothing while the game was being played.
    game.frame(Frame::at(1400, 10, p));
    ASSERT_TRUE(game.paused);
    EXPECT_NE(dynamic_cast<OptionsMenu*>(game.frame(Frame::at(1800, 10, o)).get()), nullptr);
}

namespace {

// What a player sees after 20 frames of play with one key held: where the
// ship points, how fast it goes, the shots in flight, whether the game paused.
struct PlayOutcome {
    float angle;
    float speed;
    int bullets;
    bool paused;

    // Floats are compared exactly on purpose. Two runs use the same seed, clock and number of
    // frames, so equal input must give equal bits, and a tolerance could hide a key that acts one
    // frame late.
    bool operator==(const PlayOutcome& other) const
    {
        return angle == other.angle && speed == other.speed && bullets == other.bullets && paused == other.paused;
    }
};

// GoogleTest finds this by its name and argument type and uses it in failure messages; without it
// a PlayOutcome would be printed as raw bytes.
void PrintTo(const PlayOutcome& o, std::ostream* os)
{
    *os << "angle " << o.angle << ", speed " << o.speed << ", " << o.bullets << " bullets"
        << (o.paused ? ", paused" : "");
}

// A single-player game under the bindings in force, read through LiveInput as
// the runner reads a game's frames; `held` is held (Unknown: nothing) after
// the first 400 ms, in which no timed key acts.
PlayOutcome playHolding(Key held)
{
    // Seed and clock are set anew in each call, so a run does not depend on the ones before it.
    // The comparisons between runs rest on this.
    gameRandom::seed(2024);
    platform::Clock::set(700000);
    SinglePlayerGame game(platform::Clock::now());
    game.session.state = GameState::Playing;
    game.session.asteroids.clear(); // an empty sky: nothing is hit and the level stays
    game.session.asteroids.add(std::make_unique<Asteroid>()).y = -300.0f;
    LiveInput input;
    // The game is asked once, before the first frame, so the bindings stay in force for the whole
    // run.
    input.readGameActions(game.readsGameActions());
    for (int frame = 0; frame < 60; ++frame) {
        // Frames 0 to 39 take 40 times 10 ms, the 400 ms to wait. The key goes down before frame
        // 40 is read, so it is held for frames 40 to 59, which is 20 frames or 200 ms.
        if (frame == 40 && held != Key::Unknown)
            Keyboard::setDown(held, true);
        platform::Clock::advance(10);
        game.advanceFrame(input.read());
    }
    // Lets go of the key before returning, since the next run reads the same global keyboard and
    // would start with it held.
    Keyboard::releaseAll();
    const Ship& ship = game.session.ship;
    return {ship.angle, ship.velocity.magnitude, ship.bullets.count(), game.paused};
}

} // namespace

// Each action bound to another key on the options screen, as a player does it
// (down to its row, Enter, the key): in play the new key does exactly what
// the default key did, and the default key now does nothing.
TEST_F(OptionsScreenTest, EveryActionBoundToANewKeyActsInPlayAndTheOldKeyNoLonger)
{
    // The idle run is the baseline for both directions of the test: an action has to differ from
    // it, and an old key has to match it. The lambdas below hold it by reference, so it must
    // outlive them.
    const PlayOutcome idle = playHolding(Key::Unknown);
    const struct {
        const char* name;
        GameAction action;
        int row;
        Key oldKey;
        Key newKey;
        std::function<bool(const PlayOutcome&)> done; // the action shows, against idle play
    } cases[] = {
        {"turn left", GameAction::TurnLeft, OptionsMenu::TurnLeftRow, Key::Left, Key::A,
         [&](const PlayOutcome& o) { return o.angle < idle.angle; }},
        {"turn right", GameAction::TurnRight, OptionsMenu::TurnRightRow, Key::Right, Key::S,
         [&](const PlayOutcome& o) { return o.angle > idle.angle; }},
        {"thrust", GameAction::Thrust, OptionsMenu::ThrustRow, Key::Up, Key::W,
         [&](const PlayOutcome& o) { return o.speed > idle.speed; }},
        {"fire", GameAction::Fire, OptionsMenu::FireRow, Key::Space, Key::K,
         [&](const PlayOutcome& o) { return o.bullets > idle.bullets; }},
        // P is no fixed key: only Escape, Enter, Backspace, R, F, D, M and O are.
        {"pause", GameAction::Pause, OptionsMenu::PauseRow, Key::P, Key::Q,
         [&](const PlayOutcome& o) { return o.paused && !idle.paused; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the defaults for each case, or a key bound in an earlier one would still be in
        // force and the old key would not do its action. The options screen itself is kept, so its
        // cursor starts from the previous case's row.
        playerSettings::choose(Settings{});
        const PlayOutcome byDefault = playHolding(c.oldKey);
        // Without this check the test could pass on nothing: if the old key had no effect,
        // byDefault would equal idle and a dead new key would match it.
        ASSERT_TRUE(c.done(byDefault)) << "the default key does the action";

        while (options->selected != c.row)
            step(frameWith({press(options->selected < c.row ? Key::Down : Key::Up)}));
        step(frameWith({{Key::Enter, 13}}));
        ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr) << "waiting for the new key";
        step(frameWith({press(c.newKey)}));
        step(frameWith({}));
        ASSERT_EQ(stack.top(), options);
        EXPECT_EQ(bound().key(c.action), c.newKey);
        EXPECT_EQ(OptionsMenu::valueText(c.row), inputNames::of(c.newKey)) << "the row shows the new key";

        EXPECT_EQ(playHolding(c.newKey), byDefault) << "the new key does what the old one did";
        // For turn right this covers a swap between players too. S is the second player's thrust
        // by default, so that action receives Right, and holding Right in a single-player game
        // must still change nothing.
        EXPECT_EQ(playHolding(c.oldKey), idle) << "the old key does nothing now";
    }
}

// The second player's rows, under the first player's: each binds as the
// first player's do, the row shows the key and the second pad's button, and
// the key it took from the first player goes to that player.
TEST_F(OptionsScreenTest, TheSecondPlayersActionsAreBoundOnTheirOwnRows)
{
    const struct {
        GameAction action;
        int row;
    } rows[] = {
        {GameAction::SecondTurnLeft, OptionsMenu::SecondTurnLeftRow},
        {GameAction::SecondTurnRight, OptionsMenu::SecondTurnRightRow},
        {GameAction::SecondThrust, OptionsMenu::SecondThrustRow},
        {GameAction::SecondFire, OptionsMenu::SecondFireRow},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(Bindings::settingName(r.action));
        EXPECT_EQ(OptionsMenu::actionOf(r.row), r.action);
        // Right after set-up the bound key is the game key, so the name of the game key is what
        // the row should show.
        EXPECT_EQ(OptionsMenu::valueText(r.row), inputNames::of(Bindings::gameKey(r.action)));
    }
    // Like startBindingFire, for any row. Its assertion also leaves only the lambda, so a capture
    // that did not open shows up again in the checks that follow.
    const auto startBinding = [&](int row) {
        while (options->selected != row)
            step(frameWith({press(options->selected < row ? Key::Down : Key::Up)}));
        step(frameWith({{Key::Enter, 13}}));
        ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr) << "waiting for the new key";
    };
    startBinding(OptionsMenu::SecondThrustRow);
    step(frameWith({press(Key::Up)}));
    step(frameWith({}));
    ASSERT_EQ(stack.top(), options);
    EXPECT_EQ(bound().key(GameAction::SecondThrust), Key::Up);
    EXPECT_EQ(bound().key(GameAction::Thrust), Key::S) << "the first player takes the second's old key";
    EXPECT_EQ(OptionsMenu::valueText(OptionsMenu::SecondThrustRow), "Up");
    EXPECT_EQ(OptionsMenu::valueText(OptionsMenu::ThrustRow), "S");

    startBinding(OptionsMenu::SecondFireRow);
    // The same kind of pad frame serves a second player's row: it is the row, not the frame, that
    // decides whose button is being bound. The key stays on Tab, as binding a button leaves the
    // action's key alone.
    step(frameWith({}, buttons({PadButton::Y})));
    step(frameWith({}));
    ASSERT_EQ(stack.top(), options);
    EXPECT_EQ(bound().padButton(GameAction::SecondFire), PadButton::Y);
    EXPECT_EQ(bound().padButton(GameAction::Fire), PadButton::A) << "the first player's pad is not the second's";
    EXPECT_EQ(bound().key(GameAction::SecondFire), Key::Tab);
}

// The buttons held as the capture starts (the B or Start that chose the row,
// fire or a turn held on) are never the ones bound, however long they stay
// held: only a button pressed after it began, or one let go and pressed again.
TEST_F(OptionsScreenTest, AButtonHeldAsTheCaptureStartsIsNotTheOneBound)
{
    // In the first case B alone must not bind, and Y does when it joins B. In the last, B is held,
    // let go, then pressed again, and only that second press counts. The third starts with A,
    // fire's own button, so a capture that took it would leave fire on A and fail.
    const struct {
        const char* name;
        Controls::PadSet heldAtStart;
        std::vector<Controls::PadSet> frames; // the buttons held in each frame after
        PadButton bound;                      // the fire button afterwards
    } cases[] = {
        {"the B that chose, still held",
         buttons({PadButton::B}),
         {buttons({PadButton::B}), buttons({PadButton::B, PadButton::Y})},
         PadButton::Y},
        {"the Start that chose, still held",
         buttons({PadButton::Start}),
         {buttons({PadButton::Start, PadButton::LeftShoulder})},
         PadButton::LeftShoulder},
        {"fire and a turn held on",
         buttons({PadButton::A, PadButton::DPadLeft}),
         {buttons({PadButton::A, PadButton::DPadLeft}),
          buttons({PadButton::A, PadButton::DPadLeft, PadButton::RightShoulder})},
         PadButton::RightShoulder},
        {"the B that chose, let go and pressed again",
         buttons({PadButton::B}),
         {buttons({PadButton::B}), buttons({}), buttons({PadButton::B})},
         PadButton::B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playerSettings::choose(Settings{});
        startBindingFire(c.heldAtStart);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // Checked before each frame, so a capture that ended too soon is caught at the frame
            // after it, even if the final button happened to be right.
            ASSERT_NE(dynamic_cast<BindingCapture*>(stack.top()), nullptr) << "still waiting before frame " << i;
            step(frameWith({}, c.frames[i]));
        }
        step(frameWith({}));
        EXPECT_EQ(stack.top(), options) << "bound, and back on the options";
        EXPECT_EQ(bound().padButton(GameAction::Fire), c.bound);
    }
}
