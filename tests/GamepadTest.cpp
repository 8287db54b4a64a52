// Game controllers as keys: the fixed mapping of one pad, and the real event
// path through Display::keepAlive with one of SDL's virtual controllers
// plugged in and out, combined with keyboard events. SDL is used directly only
// to play the pad's and the keyboard's part.
#include <SDL2/SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/LiveInput.h"
#include "core/PlayerSettings.h"
#include "platform/Display.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"

using platform::Display;
using platform::Gamepad;
using platform::Key;
using platform::Keyboard;
using platform::PadAxis;
using platform::PadButton;

namespace {

using Step = std::function<void(Gamepad&)>;

// The button is captured by value, so a step can be stored in a case table and run later on
// whichever pad the test hands it.
Step down(PadButton button)
{
    return [=](Gamepad& pad) { pad.setButton(button, true); };
}
Step up(PadButton button)
{
    return [=](Gamepad& pad) { pad.setButton(button, false); };
}
// Values run from -1 to 1, with left and up negative: the cases below expect -1 on LeftX to hold
// Left and -1 on LeftY to hold Up.
Step stick(PadAxis axis, float value)
{
    return [=](Gamepad& pad) { pad.setAxis(axis, value); };
}

// Key values are cast from 0 up to this bound, so COUNT has to stay behind the real keys, or the
// key loops below would skip some.
constexpr int keyCount = static_cast<int>(Key::COUNT);

// The keys the game sees held, from every source together.
std::set<Key> keysHeld()
{
    // A set makes the comparison exact whatever the order: a key held by mistake fails a test just
    // as a missing one does.
    std::set<Key> held;
    for (int k = 0; k < keyCount; ++k)
        if (Keyboard::isDown(static_cast<Key>(k)))
            held.insert(static_cast<Key>(k));
    return held;
}

} // namespace

// This part needs no SDL device: each case runs its steps in order on a bare Gamepad and then asks
// it about every key. The dead zone is bracketed from both sides, as 0.39 must hold nothing and
// 0.41 must hold a key.
TEST(GamepadMapping, TurnsButtonsAndTheLeftStickIntoGameKeys)
{
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::set<Key> held;
    } cases[] = {
        {"nothing touched", {}, {}},
        {"A fires", {down(PadButton::A)}, {Key::Space}},
        {"B confirms", {down(PadButton::B)}, {Key::Enter}},
        {"Start confirms", {down(PadButton::Start)}, {Key::Enter}},
        {"X pauses", {down(PadButton::X)}, {Key::P}},
        {"Back leaves", {down(PadButton::Back)}, {Key::Escape}},
        {"d-pad up thrusts", {down(PadButton::DPadUp)}, {Key::Up}},
        {"d-pad down", {down(PadButton::DPadDown)}, {Key::Down}},
        {"d-pad left", {down(PadButton::DPadLeft)}, {Key::Left}},
        {"d-pad right", {down(PadButton::DPadRight)}, {Key::Right}},
        {"a released button", {down(PadButton::A), up(PadButton::A)}, {}},
        {"fire while turning", {down(PadButton::A), down(PadButton::DPadLeft)}, {Key::Space, Key::Left}},
        {"B released, Start still held", {down(PadButton::B), down(PadButton::Start), up(PadButton::B)}, {Key::Enter}},
        {"stick full left", {stick(PadAxis::LeftX, -1.0f)}, {Key::Left}},
        {"stick full right", {stick(PadAxis::LeftX, 1.0f)}, {Key::Right}},
        {"stick up thrusts", {stick(PadAxis::LeftY, -1.0f)}, {Key::Up}},
        {"stick down", {stick(PadAxis::LeftY, 1.0f)}, {Key::Down}},
        {"stick inside the dead zone", {stick(PadAxis::LeftX, 0.39f), stick(PadAxis::LeftY, -0.39f)}, {}},
        {"stick just past the dead zone", {stick(PadAxis::LeftX, -0.41f)}, {Key::Left}},
        {"stick diagonal turns and thrusts",
         {stick(PadAxis::LeftX, 0.7f), stick(PadAxis::LeftY, -0.7f)},
         {Key::Right, Key::Up}},
        {"stick back to the middle", {stick(PadAxis::LeftX, 1.0f), stick(PadAxis::LeftX, 0.0f)}, {}},
        {"stick and d-pad on the same key", {stick(PadAxis::LeftX, -1.0f), down(PadButton::DPadLeft)}, {Key::Left}},
        {"everything let go",
         {down(PadButton::A), down(PadButton::Back), stick(PadAxis::LeftY, -1.0f),
          [](Gamepad& pad) { pad.releaseAll(); }},
         {}},
    };
    for (const Case& c : cases) {
        // A fresh pad for each case, so no button or stick position carries over from the case
        // before.
        Gamepad pad;
        for (const Step& step : c.steps)
            step(pad);
        for (int k = 0; k < keyCount; ++k) {
            Key key = static_cast<Key>(k);
            // Both directions are checked: a listed key must be held and an unlisted one must not.
            // After B and Start go down and B comes up, Enter must still be held, so one button's
            // release may not clear a key that another button holds.
            EXPECT_EQ(pad.holds(key), c.held.count(key) == 1) << c.what << ", key " << k;
        }
    }
}

// One of SDL's virtual controllers, plugged in for the test. SDL reports it as
// a game controller with the standard layout (button i is SDL's button i).
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The offscreen window never has the input focus; without this hint
        // SDL would drop pad events as if the game were in the background.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The keyboard state is shared by the whole process, so keys left down by an earlier test
        // would show up in keysHeld().
        Keyboard::releaseAll();
        plugIn();
        // Connected after plugIn(), so presses starts empty and holds only what the test itself
        // causes. The callback writes into this fixture, which is why the connection is kept as a
        // member beside the list.
        connection = Keyboard::onKeyPress([this](Key key, int character) { presses.emplace_back(key, character); });
    }

    void TearDown() override
    {
        // The pad goes first, then the two keys that the tests push on the keyboard come up. They
        // are released even when a test stopped halfway or, like the unplugging test, ends with
        // Space still down.
        unplug();
        for (SDL_Keycode code : {SDLK_LEFT, SDLK_SPACE})
            pushKey(SDL_KEYUP, code);
        Display::keepAlive();
        Keyboard::releaseAll();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
    }

    // Attaching gives a device index, and opening it gives the handle through which the test moves
    // buttons and axes. The closing keepAlive lets the display take in the new controller before
    // any input is sent. A failed assertion leaves this function early with joystick still null.
    void plugIn()
    {
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Display::keepAlive();
    }

    void unplug()
    {
        // Nothing to do when plugging in failed, since TearDown calls this in any case.
        if (!joystick)
            return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(device);
        // Cleared so that a later call does not close the same handle twice.
        joystick = nullptr;
        Display::keepAlive();
    }

    void button(SDL_GameControllerButton which, bool pressed)
    {
        // Setting a virtual button only stores its state; SDL compares it with the last one when
        // it next updates its joysticks. Each change therefore gets its own keepAlive: a press and
        // a release made before one update would cancel out and give no event.
        SDL_JoystickSetVirtualButton(joystick, which, pressed ? SDL_PRESSED : SDL_RELEASED);
        Display::keepAlive();
    }

    // Takes SDL's raw range, -32768 to 32767, where the mapping test above uses -1 to 1.
    void axis(SDL_GameControllerAxis which, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(joystick, which, value);
        Display::keepAlive();
    }

    static void pushKey(Uint32 type, SDL_Keycode code)
    {
        // Zeroed first, so the fields not set here, such as the repeat flag and the modifiers,
        // read as a plain first key press.
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
        Display::keepAlive();
    }

    int device = -1;
    SDL_Joystick* joystick = nullptr;
    // Every press reported, in order, with its character; -1 stands where the key gives none.
    std::vector<std::pair<Key, int>> presses;
    platform::Connection connection;
};

// Each button is pushed and let go on its own, and the held keys are compared after both changes.
TEST_F(VirtualPad, ButtonsHoldTheirKeysAndPressThemOnce)
{
    struct Case {
        SDL_GameControllerButton button;
        Key key;
        int character;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, Key::Space, -1},          {SDL_CONTROLLER_BUTTON_B, Key::Enter, 13},
        {SDL_CONTROLLER_BUTTON_START, Key::Enter, 13},      {SDL_CONTROLLER_BUTTON_X, Key::P, -1},
        {SDL_CONTROLLER_BUTTON_BACK, Key::Escape, -1},      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down, -1},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right, -1},
    };
    for (const Case& c : cases) {
        const std::string what = SDL_GameControllerGetStringForButton(c.button);
        presses.clear();
        button(c.button, true);
        EXPECT_EQ(keysHeld(), std::set<Key>{c.key}) << what;
        button(c.button, false);
        EXPECT_EQ(keysHeld(), std::set<Key>{}) << what;
        // Compared only after the release, so a second press reported while the button was down or
        // on letting go would fail here too.
        EXPECT_EQ(presses, (std::vector<std::pair<Key, int>>{{c.key, c.character}})) << what;
    }
    presses.clear();
    button(SDL_CONTROLLER_BUTTON_Y, true);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(keysHeld(), std::set<Key>{}) << "unmapped buttons do nothing";
    EXPECT_TRUE(presses.empty());
}

// Both axes first move inside the dead zone, then past it: 12000 of 32768 is about 0.37, while
// 20000 is about 0.61.
TEST_F(VirtualPad, TheLeftStickTurnsAndThrustsOutsideItsDeadZone)
{
    axis(SDL_CONTROLLER_AXIS_LEFTX, -12000); // about 37 %
    axis(SDL_CONTROLLER_AXIS_LEFTY, 12000);
    EXPECT_EQ(keysHeld(), std::set<Key>{});
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    EXPECT_EQ(keysHeld(), (std::set<Key>{Key::Left, Key::Up}));
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000); // further up: no second press
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(keysHeld(), std::set<Key>{Key::Up});
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(keysHeld(), std::set<Key>{Key::Up}) << "the right stick and the triggers do nothing";
    // The list covers the whole test: one press for each time a direction leaves the dead zone, in
    // the order the axes were moved, and none for coming back to the middle.
    EXPECT_EQ(presses, (std::vector<std::pair<Key, int>>{{Key::Left, -1}, {Key::Up, -1}}));
}

// A key counts as down while either source holds it. Both nestings are tried: the pad pressing and
// releasing within a keyboard hold, then the keyboard within a pad hold.
TEST_F(VirtualPad, KeyboardAndPadHoldAKeyTogether)
{
    pushKey(SDL_KEYDOWN, SDLK_LEFT);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_TRUE(Keyboard::isDown(Key::Left)) << "still held on the keyboard";
    pushKey(SDL_KEYUP, SDLK_LEFT);
    EXPECT_FALSE(Keyboard::isDown(Key::Left));

    button(SDL_CONTROLLER_BUTTON_A, true);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    pushKey(SDL_KEYUP, SDLK_SPACE);
    EXPECT_TRUE(Keyboard::isDown(Key::Space)) << "still held on the pad";
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(Keyboard::isDown(Key::Space));
}

TEST_F(VirtualPad, UnpluggingReleasesItsKeysAndAPadPluggedInAgainWorks)
{
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // One key each from the d-pad, the stick and the keyboard, so the removal below has to clear
    // both kinds of pad input and spare the third key.
    ASSERT_EQ(keysHeld(), (std::set<Key>{Key::Right, Key::Up, Key::Space}));
    // Reported as a pad pulled out mid-press may be: no button-up comes first.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // Removal events name a pad by its instance id, not by the device index that attaching
    // returned.
    removed.cdevice.which = SDL_JoystickInstanceID(joystick);
    SDL_PushEvent(&removed);
    Display::keepAlive();
    EXPECT_EQ(keysHeld(), std::set<Key>{Key::Space}) << "the keyboard's key stays held";
    // Only the event was made up; the virtual device is still attached, so SDL can still take this
    // button change and the game has to ignore it.
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(keysHeld(), std::set<Key>{Key::Space}) << "a removed pad is no longer heard";

    // Now the device really goes, which must come before plugIn() overwrites the handle and the
    // index.
    unplug();

    plugIn();
    button(SDL_CONTROLLER_BUTTON_START, true);
    // Space has been down on the keyboard since the start, so it must have outlasted both the
    // removal and the new pad.
    EXPECT_EQ(keysHeld(), (std::set<Key>{Key::Enter, Key::Space}));
}

// The default bindings, as a game reads the pad through the frame loop: each
// control of the pad table gives the game key of its action, held and
// pressed, and nothing else.
TEST_F(VirtualPad, UnderTheDefaultBindingsAGameGetsThePadTablesKeys)
{
    // Settings are chosen for the whole process, so the defaults are set here rather than relying
    // on what another test left.
    playerSettings::choose(Settings{});
    struct Case {
        const char* what;
        std::function<void(bool)> push; // true: pushed, false: let go
        Key key;
    };
    // These two helpers give buttons and axes the same push and let-go form. For an axis, letting
    // go means returning it to 0.
    auto pushing = [this](SDL_GameControllerButton which) { return [this, which](bool on) { button(which, on); }; };
    auto tilting = [this](SDL_GameControllerAxis which, Sint16 value) {
        return [this, which, value](bool on) { axis(which, on ? value : 0); };
    };
    const Case cases[] = {
        {"d-pad left turns left", pushing(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Key::Left},
        {"d-pad right turns right", pushing(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Right},
        {"stick left turns left", tilting(SDL_CONTROLLER_AXIS_LEFTX, -32768), Key::Left},
        {"stick right turns right", tilting(SDL_CONTROLLER_AXIS_LEFTX, 32767), Key::Right},
        {"d-pad up thrusts", pushing(SDL_CONTROLLER_BUTTON_DPAD_UP), Key::Up},
        {"stick up thrusts", tilting(SDL_CONTROLLER_AXIS_LEFTY, -32768), Key::Up},
        {"d-pad down", pushing(SDL_CONTROLLER_BUTTON_DPAD_DOWN), Key::Down},
        {"A fires", pushing(SDL_CONTROLLER_BUTTON_A), Key::Space},
        {"X pauses", pushing(SDL_CONTROLLER_BUTTON_X), Key::P},
        {"B confirms", pushing(SDL_CONTROLLER_BUTTON_B), Key::Enter},
        {"Start confirms", pushing(SDL_CONTROLLER_BUTTON_START), Key::Enter},
        {"Back leaves", pushing(SDL_CONTROLLER_BUTTON_BACK), Key::Escape},
    };
    LiveInput input;
    input.readGameActions(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.read(); // nothing left over from the case before
        c.push(true);
        // The push has already gone through keepAlive, so this one frame must show the key both as
        // held and as pressed.
        const Frame frame = input.read();
        std::set<Key> held;
        for (int k = 0; k < keyCount; ++k)
            if (frame.controls.isDown(static_cast<Key>(k)))
                held.insert(static_cast<Key>(k));
        EXPECT_EQ(held, std::set<Key>{c.key});
        // A list rather than a set, so that a key pressed twice in the frame fails.
        std::vector<Key> pressed;
        for (const KeyPress& press : frame.controls.presses())
            pressed.push_back(press.key);
        EXPECT_EQ(pressed, std::vector<Key>{c.key});
        c.push(false);
        // The earlier frame still shows the key held, so the release is looked for in a newly read
        // one.
        EXPECT_FALSE(input.read().controls.isDown(c.key)) << "let go";
    }
}
