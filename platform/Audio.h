#pragma once

#include <string>

#include "platform/Sound.h"

namespace platform {

// The game's sound effects, mixed on a few channels, and its music. Sound is a
// garnish: a missing audio device or a missing or broken sound file never
// stops the game, it plays on silently after one line on the console, and
// every call below is harmless while no sound is open. Each looping sound has
// a channel of its own; one-shots share the rest, and when all of those are
// busy the oldest one gives way to the newest. The music streams beside them
// at a volume of its own; a piece that is missing or broken is only silence,
// with nothing said. M toggles mute of both (except while text is typed).
class Audio {
public:
    static constexpr int channelCount = 8;
    static constexpr int maxVolume = 100;

    // Opens the audio device and loads every sound from soundFolder. With
    // enabled false (--no-sound) it opens nothing and prints nothing.
    static void open(const std::string& soundFolder, bool enabled);
    static void close();
    // For the end of the program: every sound and the music stop, as with
    // close(), but the device is left open for the process's end to close.
    // Closing it waits some 70 ms for the device's own thread, and nothing
    // the player keeps depends on it. isOpen() stays true.
    static void stopForExit();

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

    // Starts the piece, looping, or stops the music for Silence; as with
    // loop(), calling it every frame is cheap, and only a change does anything.
    static void playMusic(Music piece);
    // The piece that is sounding: Silence while closed, muted, or when the
    // piece asked for could not be loaded.
    static Music music();
    // The music's loudness, 0 to maxVolume, apart from the effects'; kept
    // across close and open, and held to that range.
    static void setMusicVolume(int percent);
    static int musicVolume();
    // What the mixer plays the music at, 0 to 128; 0 while closed.
    static int mixerMusicVolume();

    static bool isOpen();
    static bool isMuted();
    static bool isLooping(Sound sound);
    // How many of the sounds were loaded by open().
    static int loadedCount();
    // How many of the pieces of music open() found playable.
    static int loadedMusicCount();
    // The sound's file name in the sound folder, e.g. "shot.wav".
    static const char* fileName(Sound sound);
    // The piece's file name in the sound folder, e.g. "music_menu.ogg"; "" for Silence.
    static const char* fileName(Music piece);
};

} // namespace platform
