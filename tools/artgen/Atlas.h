#pragma once

// Packs painted pictures into one atlas sheet and writes the sheet (PNG) and
// its table (text, read by the game's resource manager). Each picture is
// trimmed to what is not transparent, keeping one transparent texel around it
// so that a scaled or turned sprite still fades out over its last texel as the
// untrimmed picture did. A picture may also be cut into square tiles, of which
// only those with something in them are kept: for large, mostly empty art
// drawn at its own size. Every packed piece carries a one-texel apron copied
// from its picture (clamped at the picture's edges), so filtering at a
// piece's border reads what it read in the whole picture.

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Picture {
    std::string file; // the name the game knows the picture by
    int size = 0;     // square, size x size RGBA pixels
    std::vector<uint8_t> rgba;
    int tileSize = 0; // cut into tiles this large; 0 keeps it whole
};

// Writes <folder>/<name>.png and <folder>/<name>.atlas. The sheet is
// sheetWidth wide and as tall as it needs, rounded up to a power of two.
bool writeAtlas(const std::vector<const Picture*>& pictures, int sheetWidth, const std::string& folder,
                const std::string& name);

} // namespace art
