#pragma once

#include <string>

namespace platform {

// The folder that holds the running executable, ending in '/'; empty when it
// cannot be found.
std::string executableFolder();

bool fileExists(const std::string& path);

} // namespace platform
