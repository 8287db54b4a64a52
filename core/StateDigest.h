#pragma once

#include <cstdint>
#include <cstring>

#include "core/Body.h"

// FNV-1a over the exact bits of each value, so the smallest difference shows:
// how a replayed game or duel is compared with how it came out before.
class StateDigest {
public:
    template <typename T>
    StateDigest& add(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        return addBytes(bytes, sizeof(T));
    }

    StateDigest& addBytes(const unsigned char* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
        return *this;
    }

    StateDigest& addBody(const Body& body)
    {
        return add(body.x).add(body.y).add(body.angle).add(body.velocity.direction).add(body.velocity.magnitude);
    }

    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};
