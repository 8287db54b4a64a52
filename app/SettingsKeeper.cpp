#include "app/SettingsKeeper.h"

#include <iostream>

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "core/PlayerSettings.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Error.h"

SettingsKeeper::SettingsKeeper(const std::string& path, const CommandLine& options, bool windowMarker) : path_(path)
{
    if (!path_.empty()) {
        const SettingsFile::Contents contents = SettingsFile::load(path_);
        for (const std::string& problem : contents.problems)
            std::cout << platform::printable(problem) << std::endl;
        stored_ = contents.values;
        unreadable_ = contents.unreadable;
        displayChosen_ = contents.displayChosen;
    }
    Settings inForce = stored_;
    if (!displayChosen_)
        inForce.fullscreen = !windowMarker;
    if (options.fullscreen)
        inForce.fullscreen = *options.fullscreen;
    inForce.sound = inForce.sound && options.sound;
    inForce.vsync = inForce.vsync && options.vsync;
    applied_ = inForce;
    playerSettings::choose(inForce);
}

void SettingsKeeper::openSound()
{
    const Settings& inForce = playerSettings::current();
    platform::Audio::setVolume(inForce.volume);
    platform::Audio::setMusicVolume(inForce.musicVolume);
    platform::Audio::open(soundFolder_, inForce.sound);
}

void SettingsKeeper::carryOut()
{
    followWindowSwitch();
    const Settings wanted = playerSettings::current();
    if (wanted == applied_)
        return;
    apply(wanted);
    save();
}

// Alt+Enter switches the window without the options screen; the options
// show the switch, and the file keeps it as if it had been chosen there, so
// the next start is in the mode Alt+Enter left. Only a switch is kept: a
// display that was never as the settings say (it could not be switched) is
// shown as it is, and nothing is written for it.
void SettingsKeeper::followWindowSwitch()
{
    if (!platform::Display::isOpen())
        return;
    const bool shown = platform::Display::isFullscreen();
    const bool switched = seenFullscreen_ && *seenFullscreen_ != shown;
    seenFullscreen_ = shown;
    if (shown == applied_.fullscreen)
        return;
    applied_.fullscreen = shown;
    Settings inForce = playerSettings::current();
    inForce.fullscreen = shown;
    playerSettings::choose(inForce);
    if (!switched)
        return;
    stored_.fullscreen = shown;
    displayChosen_ = true;
    save();
}

// Only what changed is done, and only that goes into what the file keeps.
void SettingsKeeper::apply(const Settings& wanted)
{
    if (wanted.fullscreen != applied_.fullscreen) {
        platform::Display::setFullscreen(wanted.fullscreen);
        if (platform::Display::isOpen())
            seenFullscreen_ = platform::Display::isFullscreen();
        stored_.fullscreen = wanted.fullscreen;
        displayChosen_ = true;
    }
    if (wanted.vsync != applied_.vsync) {
        platform::Display::setVsync(wanted.vsync);
        stored_.vsync = wanted.vsync;
    }
    if (wanted.volume != applied_.volume) {
        platform::Audio::setVolume(wanted.volume);
        stored_.volume = wanted.volume;
    }
    if (wanted.musicVolume != applied_.musicVolume) {
        platform::Audio::setMusicVolume(wanted.musicVolume);
        stored_.musicVolume = wanted.musicVolume;
    }
    if (wanted.sound != applied_.sound) {
        wanted.sound ? platform::Audio::open(soundFolder_, true) : platform::Audio::close();
        stored_.sound = wanted.sound;
    }
    stored_.pauseOnFocusLoss = wanted.pauseOnFocusLoss;
    stored_.bindings = wanted.bindings;
    applied_ = wanted;
}

void SettingsKeeper::save()
{
    if (path_.empty()) {
        std::cout << "The settings hold for this run only: neither XDG_CONFIG_HOME nor HOME is set" << std::endl;
        return;
    }
    if (unreadable_)
        return; // said at start-up: the file that could not be read is kept
    try {
        SettingsFile::save(path_, stored_, displayChosen_);
    } catch (const platform::Error& error) {
        std::cout << "Could not save the settings: " << platform::printable(error.what()) << std::endl;
    }
}
