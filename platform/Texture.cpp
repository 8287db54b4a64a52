/*
 * Turns a PNG file or ready-made pixels into a handle on one shared picture.
 */
#include "platform/Texture.h"

namespace platform {

Texture Texture::loadPng(const std::string& path)
{
    return fromImage(platform::loadPng(path), Filter::Linear, Edges::Clamp);
}

Texture Texture::fromImage(Image image, Filter filter, Edges edges)
{
    Texture texture;
    // Kept here because uploading empties the picture's pixels.
    texture.width_ = image.width;
    texture.height_ = image.height;
    texture.picture_ = std::make_shared<Picture>(Picture{std::move(image), filter, edges, 0, {}});
    return texture;
}

} // namespace platform
