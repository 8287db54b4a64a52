#pragma once

#include <string>

namespace platform {

// A loaded OpenGL texture. Textures live until the program ends, so a Texture
// is a cheap handle that can be copied freely.
class Texture {
public:
    Texture() = default;

    enum class Filter { Linear, Nearest };
    enum class Edges { Repeat, Clamp };

    static Texture loadPng(const std::string& path);
    // A texture of 8-bit RGBA pixels, rows rowPixels apart. Making it leaves
    // the texture binding as it found it: the drawing layer remembers which
    // texture it bound last and binds again only for another one, so a
    // picture made between two draws must not take the remembered one's place.
    static Texture fromPixels(int width, int height, const void* pixels, int rowPixels, Filter filter, Edges edges);

    bool isLoaded() const { return id_ != 0; }
    unsigned int id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Texture(unsigned int id, int width, int height) : id_(id), width_(width), height_(height) {}

    unsigned int id_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace platform
