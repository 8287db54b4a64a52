#pragma once

#include <string>

#include "platform/Sound.h"

namespace platform {

// The game's sound effects, mixed on a few channels. Sound is a garnish: a
// missing audio device or a missing or broken sound file never stops the game,
// it plays on silently after one line on the console, and every call below is
// harmless while no sound is open. Each looping sound has a channel of its
// own; one-shots share the rest, and when all of those are busy the oldest
// one gives way to the newest. M toggles mute (except while text is typed).
class Audio {
public:
    static constexpr int channelCount = 8;
    static constexpr int maxVolume = 100;

    // Opens the audio device and loads every sound from soundFolder. With
    // enabled false (--no-sound) it opens nothing and prints nothing.
    static void open(const std::string& soundFolder, bool enabled);
    static void close();

    // Starts a sound; false when it cannot be heard (closed, muted, not loaded).
    static bool play(Sound sound);
    // Starts or stops a looping sound; calling it every frame with the state
    // it should follow is cheap, as only a change does anything.
    static void loop(Sound sound, bool on);
    static void stopLoops();
    static void toggleMute();
    // Every effect's loudness, 0 (silent) to maxVolume (as recorded); kept
    // across close and open. Values outside are held to that range.
    static void setVolume(int percent);
    static int volume();
    // What the mixer plays one channel at, 0 to 128; 0 while closed.
    static int channelVolume(int channel);

    static bool isOpen();
    static bool isMuted();
    static bool isLooping(Sound sound);
    // How many of the sounds were loaded by open().
    static int loadedCount();
    // The sound's file name in the sound folder, e.g. "shot.wav".
    static const char* fileName(Sound sound);
};

} // namespace platform
