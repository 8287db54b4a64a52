#pragma once

#include <string>

#include "platform/Gamepad.h"
#include "platform/Keyboard.h"

// The names of keys and pad buttons, as the options screen shows them and the
// settings file stores them ("Space", "Q", "D-pad left"). Reading ignores case.
namespace inputNames {

std::string of(platform::Key key);
std::string of(platform::PadButton button);

// Key::Unknown and PadButton::COUNT for a name that is none of them.
platform::Key keyNamed(const std::string& name);
platform::PadButton padButtonNamed(const std::string& name);

} // namespace inputNames
