#pragma once

#include "core/Settings.h"

// The settings in force. A mode (the options screen) only says what the
// player chose; the frame loop carries it out once per frame (switches the
// display, opens or closes the sound, sets the volume), keeps it in the
// settings file and binds the keys for the frames that follow. Nothing below
// it touches the display or the audio device, just as with the sounds.
namespace playerSettings {

const Settings& current();
// The player chose these: they hold from now on.
void choose(const Settings& chosen);

} // namespace playerSettings
