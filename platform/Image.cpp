/*
 * Moves pictures between PNG files and tightly packed RGBA memory by way of SDL surfaces. Saving
 * wraps the caller's pixels and drops the alpha channel if it carries nothing; loading decodes the
 * file from memory and takes one of two routes to the same layout. Surfaces are freed by hand, so
 * an SDL failure is thrown only after the surface in hand has been released.
 */
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>

#include "platform/Error.h"
#include "platform/File.h"

namespace platform {

namespace {

constexpr int bytesPerPixel = 4;

size_t byteCount(int width, int height)
{
    // Each side is widened before multiplying: 30000 by 30000 pixels need 3.6 billion bytes, more
    // than a 32-bit int holds.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel;
}

bool isOpaque(const Image& image)
{
    // Alpha is the fourth byte of a pixel, so the loop visits bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < image.rgba.size(); i += bytesPerPixel)
        if (image.rgba[i] != 255)
            return false;
    return true;
}

} // namespace

void savePng(const std::string& path, const Image& image)
{
    // The signs are tested first because a negative side would become a huge size_t in byteCount.
    // The size match keeps SDL from reading past the end of the vector.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != byteCount(image.width, image.height))
        throw Error("Could not write '" + path + "': the image's pixels do not match its size");
    // SDL only reads the pixels, but its surface takes them through a mutable pointer.
    void* pixels = const_cast<uint8_t*>(image.rgba.data());
    // The surface borrows the pixels and does not free them, so the image must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.width, image.height, 32,
                                                              image.width * bytesPerPixel, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw Error("Could not write '" + path + "': " + SDL_GetError());
    if (isOpaque(image)) {
        // The conversion makes its own copy, so the wrapping surface can go at once, even when the
        // conversion failed.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(surface);
        if (!rgb)
            throw Error("Could not write '" + path + "': " + SDL_GetError());
        surface = rgb;
    }
    // The result is kept so that the surface is freed before a failure throws.
    const int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0)
        throw Error("Could not write '" + path + "': " + IMG_GetError());
}

Image loadPng(const std::string& path)
{
    const std::vector<uint8_t> bytes = readFile(path, readLimit::picture);
    // The stream reads straight from bytes, which must live until decoding ends. The final 1 makes
    // IMG_Load_RW close the stream, on failure too.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded)
        throw Error("Could not read image '" + path + "': " + IMG_GetError());
    // Straight into the image where the pixels carry their own colours and
    // alpha (every picture the game ships): one picture-sized buffer and one
    // pass fewer than a converted surface. A palette or a transparent colour
    // key needs the surface conversion, which applies them.
    if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) && !SDL_HasColorKey(loaded)) {
        Image image;
        image.width = loaded->w;
        image.height = loaded->h;
        image.rgba.resize(byteCount(image.width, image.height));
        // The source rows may be padded, hence loaded->pitch; the target pitch of width * 4 packs
        // them without gaps.
        const int converted = SDL_ConvertPixels(image.width, image.height, loaded->format->format, loaded->pixels,
                                                loaded->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                                image.width * bytesPerPixel);
        SDL_FreeSurface(loaded);
        if (converted != 0)
            throw Error("Could not convert image '" + path + "': " + SDL_GetError());
        return image;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw Error("Could not convert image '" + path + "': " + SDL_GetError());
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(byteCount(image.width, image.height));
    const size_t rowBytes = static_cast<size_t>(image.width) * bytesPerPixel;
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    // Rows are copied one at a time because the surface's pitch may exceed rowBytes. At width 3,
    // row 2 goes to byte 24 but comes from byte 2 * pitch.
    for (int row = 0; row < image.height; ++row)
        std::memcpy(image.rgba.data() + static_cast<size_t>(row) * rowBytes,
                    source + static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch), rowBytes);
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace platform
