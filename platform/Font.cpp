/*
 * Turns a TrueType font into one texture and works out where each character of a text goes on
 * screen. The constructor does all the SDL_ttf and surface work once and fills the atlas with the
 * texture, the line height and a table of glyph metrics. After that the const methods only read
 * this table, so measuring and layout never go back to the font file. Measuring and layout share
 * the line splitting and the advance sums, which keeps a measured width in step with the laid-out
 * text. SDL_ttf must be initialised before a Font is built.
 */
#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Texture.h"

namespace platform {

namespace {

// The table covers codes 32 to 126, 95 glyphs, each at index code - firstGlyph: 'A' (65) is at 33.
constexpr int firstGlyph = 32;
constexpr int lastGlyph = 126;
constexpr int atlasWidth = 512;
// Empty pixels right of and below each glyph, so linear filtering does not pick up a neighbour's
// edge.
constexpr int padding = 1;

struct Glyph {
    int advance = 0;
    int width = 0;
    int height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Gives at least one line, even for an empty text, and keeps empty ones: "a\n" becomes "a" and "".
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

// The smallest power of two not below value: 92 gives 128, 128 stays 128, and 0 gives 1.
int nextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

} // namespace

struct Font::Atlas {
    Texture texture;
    int lineHeight = 0;
    std::array<Glyph, lastGlyph - firstGlyph + 1> glyphs{};

    // Null for a code outside the table. Callers skip those, so a tab or each byte of a multi-byte
    // UTF-8 character takes no space.
    const Glyph* glyph(char c) const
    {
        unsigned char code = static_cast<unsigned char>(c);
        if (code < firstGlyph || code > lastGlyph)
            return nullptr;
        return &glyphs[code - firstGlyph];
    }
};

Font::Font(const std::string& path, int pixelSize) : atlas_(std::make_unique<Atlas>())
{
    // Read through InputFile, as every file is; the bytes outlive the font,
    // which is closed before this ends.
    const std::vector<uint8_t> bytes = readFile(path, readLimit::font);
    // The 1 hands the stream to SDL_ttf, which frees it with the font; the bytes themselves stay
    // ours.
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, pixelSize);
    if (!font)
        throw Error("Could not open font '" + path + "': " + TTF_GetError());
    atlas_->lineHeight = TTF_FontHeight(font);

    // Render every printable glyph, then pack them row by row into one texture.
    std::vector<SDL_Surface*> rendered;
    int x = 0, y = 0, rowHeight = 0;
    std::vector<SDL_Rect> places;
    for (int code = firstGlyph; code <= lastGlyph; ++code) {
        char text[2] = {static_cast<char>(code), '\0'};
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        Glyph& glyph = atlas_->glyphs[code - firstGlyph];
        int minX, maxX, minY, maxY;
        if (TTF_GlyphMetrics(font, static_cast<Uint16>(code), &minX, &maxX, &minY, &maxY, &glyph.advance) != 0)
            glyph.advance = surface ? surface->w : 0;
        // A failed render is stored as null too, so that rendered, places and glyphs keep the same
        // index.
        rendered.push_back(surface);
        int w = surface ? surface->w : 0;
        int h = surface ? surface->h : 0;
        // With x at 500 a glyph 12 wide needs 513 pixels and starts a new row; at 499 it needs
        // exactly 512 and stays.
        if (x + w + padding > atlasWidth) {
            x = 0;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        places.push_back(SDL_Rect{x, y, w, h});
        x += w + padding;
        rowHeight = std::max(rowHeight, h);
    }
    TTF_CloseFont(font);

    int atlasHeight = nextPowerOfTwo(y + rowHeight);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, atlasWidth, atlasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet)
        throw Error("Could not build the glyph atlas for '" + path + "': " + SDL_GetError());
    // Transparent but white, so that filtering at a glyph's edge fades its alpha without darkening
    // its colour.
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 255, 255, 255, 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
        Glyph& glyph = atlas_->glyphs[i];
        if (!rendered[i])
            continue;
        // Copies colour and alpha as they are instead of blending them onto the sheet.
        SDL_SetSurfaceBlendMode(rendered[i], SDL_BLENDMODE_NONE);
        // A copy, because SDL_BlitSurface writes the clipped rectangle back into the one it is
        // given.
        SDL_Rect place = places[i];
        SDL_BlitSurface(rendered[i], nullptr, sheet, &place);
        glyph.width = places[i].w;
        glyph.height = places[i].h;
        glyph.u0 = places[i].x / float(atlasWidth);
        glyph.v0 = places[i].y / float(atlasHeight);
        glyph.u1 = (places[i].x + places[i].w) / float(atlasWidth);
        glyph.v1 = (places[i].y + places[i].h) / float(atlasHeight);
        SDL_FreeSurface(rendered[i]);
    }

    Image pixels;
    pixels.width = atlasWidth;
    pixels.height = atlasHeight;
    pixels.rgba.resize(size_t(atlasWidth) * size_t(atlasHeight) * 4);
    const size_t rowBytes = size_t(atlasWidth) * 4;
    // Row by row, since the surface's pitch may be larger than the bytes of a row.
    for (int row = 0; row < atlasHeight; ++row)
        std::memcpy(pixels.rgba.data() + size_t(row) * rowBytes,
                    static_cast<const uint8_t*>(sheet->pixels) + size_t(row) * size_t(sheet->pitch), rowBytes);
    SDL_FreeSurface(sheet);
    atlas_->texture = Texture::fromImage(std::move(pixels), Texture::Filter::Linear, Texture::Edges::Repeat);
}

// The atlas texture lives until the program ends, like every other texture.
Font::~Font() = default;

int Font::lineHeight() const { return atlas_->lineHeight; }

int Font::lineWidth(const std::string& line) const
{
    int width = 0;
    for (char c : line)
        if (const Glyph* glyph = atlas_->glyph(c))
            width += glyph->advance;
    return width;
}

int Font::textWidth(const std::string& text) const
{
    int widest = 0;
    for (const std::string& line : splitLines(text))
        widest = std::max(widest, lineWidth(line));
    return widest;
}

const Texture& Font::texture() const { return atlas_->texture; }

std::vector<GlyphQuad> Font::layout(Align align, int x, int y, const std::string& text, int extraSpacing) const
{
    std::vector<GlyphQuad> quads;
    int top = y;
    for (const std::string& line : splitLines(text)) {
        int width = lineWidth(line);
        int pen = align == Align::Left ? x : align == Align::Center ? x - width / 2 : x - width;
        for (char c : line) {
            const Glyph* glyph = atlas_->glyph(c);
            if (!glyph)
                continue;
            quads.push_back({float(pen), float(top), float(pen + glyph->width), float(top + glyph->height), glyph->u0,
                             glyph->v0, glyph->u1, glyph->v1});
            pen += glyph->advance;
        }
        // An empty line moves down as well: with a line height of 20 and a spacing of 1, lines
        // start at y, y + 21 and y + 42.
        top += atlas_->lineHeight + extraSpacing;
    }
    return quads;
}

} // namespace platform
