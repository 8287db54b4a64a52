#pragma once

#include <string>

namespace platform {

// The folder that holds the running executable, ending in '/'; empty when it
// cannot be found.
std::string executableFolder();

// Where an installed game keeps its data: <prefix>/share/korvane/ beside the
// <prefix>/bin or <prefix>/games folder of the executable, ending in '/'.
std::string installedDataFolder();

// True when the running executable is an installed one (its data lies in
// installedDataFolder()), not one in a build folder. An installed game never
// writes beside itself: its files live in the player's own folder.
bool runsInstalled();

// The player's own folder, as the XDG rules place it: $XDG_DATA_HOME/korvane,
// or ~/.local/share/korvane when that is unset (or, against the rules,
// relative). Throws platform::Error when neither variable is set.
std::string userDataFolder();

bool fileExists(const std::string& path);

} // namespace platform
