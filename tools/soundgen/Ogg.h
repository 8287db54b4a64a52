#pragma once

#include <cstdint>
#include <string>

#include "Synth.h"

namespace sound {

// Writes the samples as a mono Ogg Vorbis file at the generator's rate, at the
// encoder's quality (-0.1 smallest to 1 best). The stream's serial number is
// fixed, so the same samples give the same bytes on every build. Returns false
// when the encoder refuses or the file cannot be written.
bool writeOgg(const std::string& path, const Samples& samples, float quality, uint32_t serial);

} // namespace sound
