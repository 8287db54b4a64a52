/*
 * Finds the folders the game reads from and writes to, starting from the running executable's own
 * path or from the player's environment variables, and tests whether a file exists.
 */
#include "platform/Paths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"

namespace platform {

std::string executableFolder()
{
#ifdef __EMSCRIPTEN__
    // The page's file system is laid out as an installed game: the game is
    // /bin/korvane and its data are packed into /share/korvane.
    return "/bin/";
#else
    char buffer[PATH_MAX];
    // readlink() adds no terminating zero, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return "";
    std::string path(buffer, static_cast<size_t>(length));
    // A path of /opt/bin/game gives /opt/bin/, keeping the slash that installedDataFolder() builds
    // on.
    return path.substr(0, path.find_last_of('/') + 1);
#endif
}

std::string installedDataFolder() { return executableFolder() + "../share/korvane/"; }

bool runsInstalled() { return !executableFolder().empty() && fileExists(installedDataFolder() + "resource.dat"); }

std::string userDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/korvane";
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0')
        throw Error("neither XDG_DATA_HOME nor HOME is set, so there is no folder for the player's files");
    return std::string(home) + "/.local/share/korvane";
}

bool fileExists(const std::string& path)
{
    // stat() follows symbolic links; a folder gives false.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace platform
