#pragma once

#include <string>

namespace platform {

// A loaded OpenGL texture. Textures live until the program ends, so a Texture
// is a cheap handle that can be copied freely.
class Texture {
public:
    Texture() = default;

    static Texture loadPng(const std::string& path);
    // Takes over a texture made elsewhere in this layer (a font's glyph sheet).
    static Texture adopt(unsigned int id, int width, int height) { return Texture(id, width, height); }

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

// Making a texture binds it, but the drawing layer remembers which texture it
// bound last and binds again only for another one. A picture loaded when it is
// first wanted, between two draws, would leave the next draw of the remembered
// texture showing the new one; so whatever makes a texture keeps one of these
// alive meanwhile, and the binding it found is put back.
class KeptTextureBinding {
public:
    KeptTextureBinding();
    ~KeptTextureBinding();
    KeptTextureBinding(const KeptTextureBinding&) = delete;
    KeptTextureBinding& operator=(const KeptTextureBinding&) = delete;

private:
    int previous_ = 0;
};

} // namespace platform
