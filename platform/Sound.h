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

} // namespace platform
