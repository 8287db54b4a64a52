#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/File.h"

// The player's settings on disk: a small TOML file, read and written with
// toml++. Reading forgives: every value that is right is used, every one that
// is wrong (or on a line that is not TOML at all) falls back to its default
// and is named, with its line, in one complaint. Writing replaces the file as
// a whole, so a crash leaves the old file or the new one, never half of one.
class SettingsFile {
public:
    // A longer file is no settings file; it is not read at all.
    static constexpr size_t maxBytes = platform::readLimit::settings;
    // A key of more dotted parts than this is no setting (none has more than
    // two); toml++ would take one of thousands of parts apart by recursion,
    // deep enough to overflow the stack, so such a line never reaches it.
    static constexpr size_t maxKeyParts = 8;
    // Past this many lines that are not TOML the file is given up on as a
    // whole; past this many wrong lines of any kind the rest go unnamed, so
    // there are never more than two more complaints than this.
    static constexpr size_t maxProblems = 20;

    struct Contents {
        Settings values;                   // defaults where the file says nothing or something wrong
        bool displayChosen = false;        // the file names the display (else fullscreen.fix decides)
        std::vector<std::string> problems; // one line each, naming the file and the line
        // The file is there but could not be read (a FIFO, a folder, a loop of
        // links, too large...): it is the player's, so no save replaces it.
        bool unreadable = false;
    };

    // $XDG_CONFIG_HOME/korvane/settings.toml, or ~/.config/korvane/settings.toml
    // when that is unset (or, against the rules, relative); empty when
    // neither that nor HOME is set.
    static std::string defaultPath();

    // `name` is the file's name in the complaints.
    static Contents parse(const std::string& text, const std::string& name);
    static std::string format(const Settings& values, bool displayChosen);

    // A missing file is all defaults and no complaint; one that cannot be
    // read is all defaults, one complaint and `unreadable`.
    static Contents load(const std::string& path);
    // Writes through a temporary file in the same folder (made if need be),
    // flushed to disk and renamed over the old one. Throws platform::Error.
    static void save(const std::string& path, const Settings& values, bool displayChosen);
    // Removes what saves of `path` that were cut off left behind, and nothing else.
    static void removeStaleTemporaries(const std::string& path);
};
