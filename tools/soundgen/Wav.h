#pragma once

#include <string>

#include "Synth.h"

namespace sound {

// Writes the samples as a 16-bit mono PCM WAV file at the generator's rate.
// Samples are clamped to -1..1 before rounding. Returns false when the file
// cannot be written.
bool writeWav(const std::string& path, const Samples& samples);

} // namespace sound
