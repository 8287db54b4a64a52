#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A picture in memory: rows from the top, four bytes a pixel in the order
// red, green, blue, alpha, no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes
};

// Writes the image as a PNG file, without an alpha channel when every pixel is
// opaque (a smaller file). Throws Error naming the file when the image does not
// hold width * height pixels or the file cannot be written.
void savePng(const std::string& path, const Image& image);

// Reads a PNG file, whatever its pixel format, into an RGBA image. Throws
// Error naming the file when it is missing or is not a readable picture.
Image loadPng(const std::string& path);

} // namespace platform
