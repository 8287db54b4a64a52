#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/Replay.h"

namespace testing_support {

// A little-endian u32 of a replay's bytes, written or read at an offset.
inline void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t getU32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes[offset + size_t(i)]) << (8 * i);
    return value;
}

// A file with forged counts gets a checksum that holds: the reader must
// refuse it on what it says, not only on its damage.
inline void reseal(std::vector<uint8_t>& bytes)
{
    putU32(bytes, bytes.size() - 4, Replay::checksum(bytes.data(), bytes.size() - 4));
}

} // namespace testing_support
