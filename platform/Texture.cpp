#include "platform/Texture.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include "platform/Error.h"
#include "platform/File.h"

namespace platform {

Texture Texture::loadPng(const std::string& path)
{
    // Read through InputFile, as every file is, so that a FIFO or a huge file is refused.
    const std::vector<uint8_t> bytes = readFile(path, readLimit::picture);
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded)
        throw Error("Could not load texture '" + path + "': " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw Error("Could not convert texture '" + path + "': " + SDL_GetError());

    Texture texture = fromPixels(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4, Filter::Linear, Edges::Clamp);
    SDL_FreeSurface(rgba);
    return texture;
}

Texture Texture::fromPixels(int width, int height, const void* pixels, int rowPixels, Filter filter, Edges edges)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const GLint sampling = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling);
    if (edges == Edges::Clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return Texture(id, width, height);
}

} // namespace platform
