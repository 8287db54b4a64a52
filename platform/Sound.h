#pragma once

namespace platform {

// Every sound effect of the game; each has a WAV file of its own in the sound
// folder. Thrust and UfoHum are made to loop.
enum class Sound {
    Shot,
    CannonVolley,
    AsteroidBurstBig,
    AsteroidBurstMedium,
    AsteroidBurstSmall,
    ShipHit,
    ShipExplosion,
    Thrust,
    PowerUpAppear,
    PowerUpTaken,
    UfoHum,
    UfoShot,
    UfoExplosion,
    MenuMove,
    MenuChoose,
    LevelComplete,
    COUNT
};

// The soundtrack: one piece plays at a time, looping, each an Ogg Vorbis file
// of its own in the sound folder. Silence is no piece at all.
enum class Music { Silence, Menu, EarlyLevels, LaterLevels, Duel, COUNT };

} // namespace platform
