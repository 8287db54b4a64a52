#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace platform {

// A picture decoded for the drawing layer. Decoding is all this layer does:
// the drawing layer makes the GPU's texture from the pixels when the picture
// is first drawn, keeps its name here and lets the pixels go. Pictures live
// until the program ends, so a Texture is a cheap handle; its copies share one
// picture.
class Texture {
public:
    enum class Filter { Linear, Nearest };
    enum class Edges { Repeat, Clamp };

    struct Picture {
        Image pixels; // emptied once the drawing layer holds them
        Filter filter = Filter::Linear;
        Edges edges = Edges::Clamp;
        unsigned int gpuName = 0; // the drawing layer's own; 0 until it has made one
        // The drawing layer's own: the highest opacity that filtering can
        // draw inside each 2 x 2 block of texels, row by row, kept when the
        // pixels go so that a picture's faint margins can still be found.
        std::vector<uint8_t> opacityBlocks;
    };

    Texture() = default;

    static Texture loadPng(const std::string& path);
    static Texture fromImage(Image image, Filter filter, Edges edges);

    bool isLoaded() const { return picture_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    Picture* picture() const { return picture_.get(); }

    bool operator==(const Texture& other) const { return picture_ == other.picture_; }
    bool operator!=(const Texture& other) const { return !(*this == other); }

private:
    std::shared_ptr<Picture> picture_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace platform
