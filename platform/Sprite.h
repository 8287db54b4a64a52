#pragma once

#include <vector>

#include "platform/Texture.h"

namespace platform {

// One rectangle of a picture as it lies in a texture: where it sits in the
// picture (pixels from the picture's top-left corner) and where in the texture
// (0..1).
struct SpritePiece {
    float left = 0, top = 0, right = 0, bottom = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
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
