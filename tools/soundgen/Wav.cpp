/*
 * Builds the whole WAV file in memory, a 44-byte header and then the samples, and hands it to the
 * C library in one write. The sizes in the header come from the sample count before a byte is
 * appended, so nothing has to be patched afterwards.
 */
#include "Wav.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace sound {

namespace {

// WAV fields are little-endian whatever the machine; write them byte by byte.
void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The reference to a five-character array accepts only four-letter literals; the closing zero is
// left out of the file.
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

int16_t toPcm(float sample)
{
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    // Scaling by 32767 on both sides keeps the range symmetric: -1 gives -32767, and 0.5 gives
    // 16384.
    return int16_t(std::lround(clamped * 32767.0f));
}

} // namespace

bool writeWav(const std::string& path, const Samples& samples)
{
    constexpr uint32_t channels = 1, bitsPerSample = 16, bytesPerFrame = channels * bitsPerSample / 8;
    const uint32_t dataSize = uint32_t(samples.size()) * bytesPerFrame;
    std::vector<uint8_t> file;
    file.reserve(44 + dataSize);
    putTag(file, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. With 1000
    // samples dataSize is 2000, this field 2036 and the file 2044 bytes.
    put32(file, 36 + dataSize);
    putTag(file, "WAVE");
    putTag(file, "fmt ");
    put32(file, 16);
    put16(file, 1); // integer PCM
    put16(file, channels);
    put32(file, uint32_t(sampleRate));
    put32(file, uint32_t(sampleRate) * bytesPerFrame);
    put16(file, bytesPerFrame);
    put16(file, bitsPerSample);
    putTag(file, "data");
    put32(file, dataSize);
    for (float sample : samples)
        put16(file, uint16_t(toPcm(sample)));

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose stands first so that the file is closed even after a short write; it also flushes, so
    // its failure counts as a failed write.
    return std::fclose(out) == 0 && written;
}

} // namespace sound
