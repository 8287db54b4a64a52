#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Screen.h"
#include "core/Settings.h"

// The options screen: window or full screen, vsync, sound, the volumes of the
// effects and of the music, whether a game pauses when its window loses the
// focus, and the keys and pad buttons of the game's actions, the first
// player's and, under them, the second player's. Up and Down
// choose a row, Enter (or Left and Right) changes it, Enter on an action waits
// for the key or pad button to bind; Escape leaves. Every change holds at
// once: it is handed to the frame loop as the settings in force
// (core/PlayerSettings), which switches the display or the sound and keeps
// the file.
class OptionsMenu : public Screen {
public:
    enum Row {
        DisplayRow,
        VsyncRow,
        SoundRow,
        VolumeRow,
        MusicVolumeRow,
        FocusPauseRow,
        TurnLeftRow,
        TurnRightRow,
        ThrustRow,
        FireRow,
        PauseRow,
        SecondTurnLeftRow,
        SecondTurnRightRow,
        SecondThrustRow,
        SecondFireRow,
        DefaultsRow,
        BackRow,
        RowCount
    };

    // `backdrop` draws what the screen is shown over (the screen that opened
    // it, which clears the picture); the options are printed on top.
    OptionsMenu(uint32_t startTime, std::function<void(const view::Look& look)> backdrop);

    // Each key press moves, changes or chooses; Enter on an action gives the
    // screen that waits for its new key.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;

    // The action a row binds; COUNT for the other rows.
    static GameAction actionOf(int row);
    // What the row shows right of its label, from the settings in force.
    static std::string valueText(int row);

    int selected = DisplayRow;

private:
    std::unique_ptr<Mode> onPress(const KeyPress& press, const Frame& frame);
    void move(int step);
    void change(int row, int step);
    std::unique_ptr<Mode> choose(const Frame& frame);

    std::function<void(const view::Look& look)> backdrop_;
};
