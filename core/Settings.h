#pragma once

#include "core/Bindings.h"

// What the player chose on the options screen: how the game is shown, how it
// sounds, and which keys and buttons play it.
struct Settings {
    static constexpr int maxVolume = 100; // percent
    static constexpr int volumeStep = 10;

    bool fullscreen = true;
    bool vsync = true;
    bool pauseOnFocusLoss = true; // a game alone pauses when its window loses the focus
    bool sound = true;
    int volume = maxVolume; // of every effect, 0 to maxVolume
    int musicVolume = maxVolume;
    Bindings bindings;

    bool operator==(const Settings& other) const
    {
        return fullscreen == other.fullscreen && vsync == other.vsync && pauseOnFocusLoss == other.pauseOnFocusLoss &&
               sound == other.sound && volume == other.volume && musicVolume == other.musicVolume &&
               bindings == other.bindings;
    }
    bool operator!=(const Settings& other) const { return !(*this == other); }
};
