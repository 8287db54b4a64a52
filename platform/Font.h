#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Texture.h"

namespace platform {

// Where one glyph of a laid-out text goes on screen and where it lies in the
// font's atlas texture.
struct GlyphQuad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
};

enum class Align { Left, Center, Right };

// A TrueType font rendered once into a glyph atlas texture of white glyphs. Laying out a text gives the screen
// rectangles of its glyphs: every line is aligned on its own at x, and "\n"
// moves down by lineHeight() plus the extra spacing.
class Font {
public:
    Font(const std::string& path, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    std::vector<GlyphQuad> layout(Align align, int x, int y, const std::string& text, int extraSpacing = 1) const;
    const Texture& texture() const;

    // Width of the widest line, in pixels.
    int textWidth(const std::string& text) const;
    int lineHeight() const;

private:
    int lineWidth(const std::string& line) const;

    struct Atlas;
    std::unique_ptr<Atlas> atlas_;
};

} // namespace platform
