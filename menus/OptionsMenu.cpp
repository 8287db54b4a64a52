/*
 * Turns key presses into changes of the settings in force and draws them as a table of rows. A
 * press moves the selection, steps or flips a value, or chooses the row, which on an action row
 * hands back a screen for the frame loop to open. The settings are not kept here: a change copies
 * them from playerSettings, edits the copy and hands it back whole, and drawing reads them afresh,
 * so the picture follows a change made elsewhere. Rows are plain numbers shared by the label
 * table, the layout and the mapping to actions, so these must agree with the Row enum.
 */
#include "menus/OptionsMenu.h"

#include <algorithm>

#include "core/Arena.h"
#include "core/InputNames.h"
#include "core/PlayerSettings.h"
#include "core/SoundEvents.h"
#include "core/Text.h"
#include "menus/BindingCapture.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "view/Look.h"

using platform::Key;

namespace {

// Left of the main menu's entries, which stay in view behind the options.
constexpr int titleY = 60;
constexpr int firstRowY = 110;
constexpr int rowSpacing = 30;
constexpr int labelX = 110;
constexpr int keyX = 330;
constexpr int padX = 450;
constexpr int markerX = 88;
constexpr int helpY = 725;

// Indexed by Row. The blanks hold the places of the nine action rows, whose labels draw() takes
// from Bindings; without them "Defaults" and "Back" would slide onto the wrong rows.
const char* const rowLabels[OptionsMenu::RowCount] = {
    "Display", "Vsync", "Sound", "Effects volume", "Music volume", "Pause on focus loss", "", "", "", "", "", "",
    "",        "",      "",      "Defaults",       "Back",
};

const char* onOff(bool on) { return on ? "On" : "Off"; }

// Each player's actions sit one row lower, under their headings.
int rowY(int row)
{
    // The first action row, 6, has one heading above it and lands at 110 + 7 * 30 = 320, leaving
    // 290 for the heading; row 11 has two and lands at 500.
    const int headings = (row >= OptionsMenu::TurnLeftRow ? 1 : 0) + (row >= OptionsMenu::SecondTurnLeftRow ? 1 : 0);
    return firstRowY + (row + headings) * rowSpacing;
}

} // namespace

OptionsMenu::OptionsMenu(uint32_t, std::function<void(const view::Look& look)> backdrop)
    : backdrop_(std::move(backdrop))
{
}

GameAction OptionsMenu::actionOf(int row)
{
    // The subtraction works while the action rows stand in the same order as GameAction, starting
    // from its first value. COUNT stands for "not an action", and the callers test for it.
    return row >= TurnLeftRow && row <= SecondFireRow ? static_cast<GameAction>(row - TurnLeftRow) : GameAction::COUNT;
}

std::string OptionsMenu::valueText(int row)
{
    const Settings& settings = playerSettings::current();
    switch (row) {
    case DisplayRow:
        return settings.fullscreen ? "Full screen" : "Window";
    case VsyncRow:
        return onOff(settings.vsync);
    case SoundRow:
        return onOff(settings.sound);
    case VolumeRow:
        return formatNumber("", settings.volume) + " %";
    case MusicVolumeRow:
        return formatNumber("", settings.musicVolume) + " %";
    case FocusPauseRow:
        return onOff(settings.pauseOnFocusLoss);
    default:
        break;
    }
    // The switches and volumes have returned by now, so what is left is an action or one of the
    // last two rows, which show nothing.
    const GameAction action = actionOf(row);
    if (action == GameAction::COUNT)
        return "";
    return inputNames::of(settings.bindings.key(action));
}

std::unique_ptr<Mode> OptionsMenu::frame(const Frame& frame)
{
    // Presses are handled in the order they came. The first one that opens a screen ends the loop,
    // and the presses after it in this frame are not acted on here.
    for (const KeyPress& press : frame.controls.presses())
        if (std::unique_ptr<Mode> opened = onPress(press, frame))
            return opened;
    return nullptr;
}

std::unique_ptr<Mode> OptionsMenu::onPress(const KeyPress& press, const Frame& frame)
{
    switch (press.key) {
    case Key::Up:
        move(-1);
        break;
    case Key::Down:
        move(1);
        break;
    case Key::Left:
        change(selected, -1);
        break;
    case Key::Right:
        change(selected, 1);
        break;
    case Key::Enter:
        return choose(frame);
    default:
        break;
    }
    return nullptr;
}

void OptionsMenu::move(int step)
{
    // The selection stops at both ends instead of wrapping: Up on row 0 clamps -1 back to 0, and
    // since nothing moved there is no sound.
    const int next = std::clamp(selected + step, 0, RowCount - 1);
    if (next != selected)
        sounds::play(platform::Sound::MenuMove);
    selected = next;
}

// Left and Right step the volume and flip the switches; nothing else.
void OptionsMenu::change(int row, int step)
{
    Settings settings = playerSettings::current();
    // The switches ignore the step and flip for any value, including the 0 that choose() passes.
    // The volumes add it in units of volumeStep and stay between 0 and maxVolume.
    switch (row) {
    case DisplayRow:
        settings.fullscreen = !settings.fullscreen;
        break;
    case VsyncRow:
        settings.vsync = !settings.vsync;
        break;
    case SoundRow:
        settings.sound = !settings.sound;
        break;
    case VolumeRow:
        settings.volume = std::clamp(settings.volume + step * Settings::volumeStep, 0, Settings::maxVolume);
        break;
    case MusicVolumeRow:
        settings.musicVolume = std::clamp(settings.musicVolume + step * Settings::volumeStep, 0, Settings::maxVolume);
        break;
    case FocusPauseRow:
        settings.pauseOnFocusLoss = !settings.pauseOnFocusLoss;
        break;
    default:
        // Leaves before the settings are handed over, so Left and Right on an action, Defaults or
        // Back neither change anything nor make a sound.
        return;
    }
    playerSettings::choose(settings);
    sounds::play(platform::Sound::MenuMove);
}

std::unique_ptr<Mode> OptionsMenu::choose(const Frame& frame)
{
    sounds::play(platform::Sound::MenuChoose);
    const GameAction action = actionOf(selected);
    // Action rows are dealt with before the switch, so its default is reached by the on/off rows
    // alone.
    if (action != GameAction::COUNT)
        return std::make_unique<BindingCapture>(*this, action, frame.controls.padHeld());
    switch (selected) {
    case VolumeRow:
    case MusicVolumeRow:
        // Enter steps a volume up; a step of 0 would leave it as it was. Lowering takes the Left
        // key.
        change(selected, 1);
        break;
    case DefaultsRow: {
        Settings settings = playerSettings::current();
        // Puts back the keys and pad buttons alone; display, sound and volumes keep their values.
        settings.bindings = Bindings{};
        playerSettings::choose(settings);
        break;
    }
    case BackRow:
        running = false;
        break;
    default:
        change(selected, 0);
        break;
    }
    return nullptr;
}

void OptionsMenu::draw(const view::Look& look)
{
    const platform::Font& font = look.font;
    // Calling an empty std::function throws, so a screen made without a backdrop skips it.
    if (backdrop_)
        backdrop_(look);
    // The screen that opened the options shows through, dimmed, so the rows read clearly.
    render::fill({0, 0, float(screenWidth), float(screenHeight)}, render::screenFrame(), {0, 0, 0, 0.8f});
    const Settings& settings = playerSettings::current();
    render::printLeft(font, labelX, titleY, "Options", 1);
    for (int first : {int(TurnLeftRow), int(SecondTurnLeftRow)}) {
        // The heading goes into the line that rowY() left free just above the group's first row.
        const int headingY = rowY(first) - rowSpacing;
        render::printLeft(font, labelX, headingY, first == TurnLeftRow ? "Player" : "Second player", 1);
        render::printLeft(font, keyX, headingY, "Key", 1);
        render::printLeft(font, padX, headingY, first == TurnLeftRow ? "Pad" : "Second pad", 1);
    }
    for (int row = 0; row < RowCount; ++row) {
        const GameAction action = actionOf(row);
        render::printLeft(font, labelX, rowY(row),
                          action == GameAction::COUNT ? rowLabels[row] : Bindings::label(action), 1);
        render::printLeft(font, keyX, rowY(row), valueText(row), 1);
        if (action != GameAction::COUNT)
            render::printLeft(font, padX, rowY(row), inputNames::of(settings.bindings.padButton(action)), 1);
    }
    render::printLeft(font, markerX, rowY(selected), ">", 1);
    render::printLeft(font, labelX, helpY, "Up/Down choose, Enter or Left/Right change, Escape leaves", 1);
}
