#pragma once

#include <string>
#include <vector>

#include "DrawCapture.h"

// Where a captured frame's covered pixels go, picture by picture: each quad is
// named by the atlas piece its middle shows (text for the font's sheet; the
// drawing layer may cut a quad down to the part of its piece that shows), so
// that a frame over its pixel budget says what to shrink.
class CoverageBreakdown {
public:
    struct Share {
        std::string picture;
        int quads = 0;
        double pixels = 0.0;
    };

    // Reads the atlas tables of the built game's data folder; the game's
    // resources must be loaded.
    CoverageBreakdown();

    // The pictures of the frame, most pixels first.
    std::vector<Share> shares(const DrawCapture::Frame& frame) const;
    // The pixels of quads whose colour is all but black and clear (no channel
    // above 1% once multiplied by opacity): drawn, yet barely seen.
    static double faintPixels(const DrawCapture::Frame& frame);

private:
    using Picture = const platform::Texture::Picture*;
    struct Piece {
        Picture texture;
        int sheetX, sheetY, width, height;
        std::string picture;
    };
    std::string pictureAt(Picture texture, float u, float v) const;

    std::vector<Piece> pieces_;
    Picture fontTexture_ = nullptr;
    struct SheetSize {
        Picture texture;
        int width, height;
    };
    std::vector<SheetSize> sheetSizes_;
};
