#pragma once

namespace platform {

// Every sound effect of the game, one per row of platform/Manifest.def, in
// its order; each has a WAV file of its own in the sound folder. The rows
// marked looping (Thrust, UfoHum) are made to loop.
enum class Sound {
#define KORVANE_SOUND(enumerator, file) enumerator,
#include "platform/Manifest.def"
    COUNT
};

// The soundtrack: one piece plays at a time, looping, each an Ogg Vorbis file
// of its own in the sound folder (platform/Manifest.def's music rows).
// Silence is no piece at all.
enum class Music {
    Silence,
#define KORVANE_MUSIC(enumerator, file) enumerator,
#include "platform/Manifest.def"
    COUNT
};

} // namespace platform
