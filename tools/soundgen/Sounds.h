#pragma once

// The recipes of the game's sounds. Each returns the raw mix; the generator
// then fades the edges of the one-shots and sets every sound's peak level, so
// the relative loudness of the set lives in one table in main.cpp.

#include "Synth.h"

namespace sound {

enum class BurstSize { Big, Medium, Small };

Samples shot();
Samples cannonVolley();
Samples asteroidBurst(BurstSize size);
Samples shipHit();
Samples shipExplosion();
// Loops: their length holds a whole number of every periodic part.
Samples thrustLoop();
Samples powerUpAppear();
Samples powerUpTaken();
Samples ufoHumLoop();
Samples ufoShot();
Samples ufoExplosion();
Samples menuMove();
Samples menuChoose();
Samples levelComplete();

} // namespace sound
