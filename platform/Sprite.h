#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Texture.h"

namespace platform {

// Where a piece of a picture shows more than each of a few opacities, as
// shares (0..1) of the piece: what a quad of it can be cut down to when it is
// drawn so faintly that anything at or below that opacity would change no
// pixel noticeably. The drawing layer measures each level from the texture's
// opacity the first time a quad of the piece wants it; each box takes in
// every texel that filtering can blend into what it shows.
struct VisibleBounds {
    // The opacities (of 255) the levels are measured at, rising: level k
    // holds everything more opaque than levels[k]. Nothing is more opaque
    // than the last, so it holds nothing.
    static constexpr std::array<uint8_t, 32> levels{0,  1,  2,  3,   4,   5,   6,   7,   8,   9,  10,
                                                    11, 12, 14, 16,  18,  21,  25,  30,  36,  42, 51,
                                                    63, 76, 85, 102, 127, 153, 191, 223, 254, 255};
    struct Box {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool isEmpty() const { return right <= left || bottom <= top; }
    };
    // What a level holds, as one box and as bands of two and of three
    // strips, top to bottom, each as wide as what it holds: fewer pixels (a
    // round glow's corners, the gaps between a spark's rays) for more quads.
    static constexpr size_t mostStrips = 3;
    struct Level {
        std::array<std::array<Box, mostStrips>, mostStrips> cuts{}; // cuts[n - 1]: n strips
        std::array<float, mostStrips> shares{};                     // of the piece each cut covers
        bool isEmpty() const { return cuts[0][0].isEmpty(); }
    };

    VisibleBounds() { slots.fill(-1); }
    // Where in `measured` each level is, -1 until it is wanted: a piece is
    // seldom drawn at more than a few.
    std::array<int8_t, levels.size()> slots{};
    std::vector<Level> measured;
};

// One rectangle of a picture as it lies in a texture: where it sits in the
// picture (pixels from the picture's top-left corner) and where in the texture
// (0..1).
struct SpritePiece {
    SpritePiece() = default;
    SpritePiece(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1)
        : left(left),
          top(top),
          right(right),
          bottom(bottom),
          u0(u0),
          v0(v0),
          u1(u1),
          v1(v1)
    {
    }

    float left = 0, top = 0, right = 0, bottom = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // The drawing layer's own, filled as the piece is drawn.
    mutable std::shared_ptr<VisibleBounds> visible;
};

// A picture ready to draw: the texture that holds it, the picture's whole size,
// and the pieces that hold everything in it that is not transparent. A picture
// loaded from its own file is one piece over all of it; one from an atlas is
// trimmed to what shows and may be cut into several pieces.
struct Sprite {
    Texture texture;
    int width = 0;
    int height = 0;
    std::vector<SpritePiece> pieces;
};

} // namespace platform
