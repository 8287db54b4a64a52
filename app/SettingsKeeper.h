#pragma once

#include <optional>
#include <string>

#include "core/Settings.h"

struct CommandLine;

// Puts the player's settings in force at start-up and keeps them: what the
// settings file says, where it says nothing about the display what
// fullscreen.fix says, and over both what the command line asked for this
// run. Once a frame it carries out what the player changed on the options
// screen (the display, vsync, sound and the two volumes) or with Alt+Enter
// (the display) and writes the file; a value from the command line is written
// back only once the player changes it.
class SettingsKeeper {
public:
    // Reads the file at `path` (none when empty) and prints each complaint
    // about it once; `windowMarker` is whether fullscreen.fix exists.
    SettingsKeeper(const std::string& path, const CommandLine& options, bool windowMarker);

    // Where the sounds are, for turning the sound on.
    void setSoundFolder(const std::string& folder) { soundFolder_ = folder; }

    // At start-up, once the first frame is on screen: opens the sound as the
    // settings in force say (not at all when they say it is off), at their
    // volumes.
    void openSound();

    // Once a frame, after the modes: what changed since the last call is
    // done and kept. A file that cannot be written is said on the console;
    // the settings hold for this run all the same.
    void carryOut();

private:
    void followWindowSwitch();
    void apply(const Settings& wanted);
    void save();

    std::string path_;
    Settings stored_;                    // as the file has them (what the command line overrides stays here)
    bool displayChosen_ = false;         // the file names the display
    bool unreadable_ = false;            // the file is there but could not be read: never replaced
    Settings applied_;                   // what the devices were last set to
    std::optional<bool> seenFullscreen_; // the display as the last frame left it
    std::string soundFolder_;
};
