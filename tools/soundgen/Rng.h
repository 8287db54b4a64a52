#pragma once

// Deterministic randomness for the sound generator: the same seed gives the
// same noise on every machine, independent of the C library's rand().

#include "../Rng.h"

namespace sound {

using Rng = generators::Rng;

} // namespace sound
