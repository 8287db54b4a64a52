#pragma once

#include <bitset>
#include <cstddef>
#include <vector>

#include "platform/Sound.h"

// The sounds the game asks for in one frame. The world and the modes only say
// what should be heard; the runner passes it on to the audio device once per
// frame, so nothing below it touches the device and a headless run is silent.
namespace sounds {

using LoopSet = std::bitset<static_cast<size_t>(platform::Sound::COUNT)>;

// A one-shot effect, started at the end of this frame.
void play(platform::Sound sound);
// A looping sound that should (or should not) be sounding from now on.
void loop(platform::Sound sound, bool on);
void stopLoops();
// The piece of music that should be playing from now on; the last one asked
// for holds until another is (a screen shown over a game keeps its music).
void playMusic(platform::Music piece);

// While one lives, nothing is asked for: every request above is let go. For a
// game that runs beside the one that is heard (the unseen side of a duel
// inside one process), so that each sound plays once.
class Hush {
public:
    Hush();
    ~Hush();
    Hush(const Hush&) = delete;
    Hush& operator=(const Hush&) = delete;
};

// For the runner: the one-shots asked for since the last call, oldest first,
// the loops that should be sounding and the piece of music.
std::vector<platform::Sound> takeShots();
const LoopSet& loops();
platform::Music music();

} // namespace sounds
