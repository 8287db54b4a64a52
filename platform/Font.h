#pragma once

#include <memory>
#include <string>

namespace platform {

// A TrueType font rendered once into a glyph atlas texture. Printing draws
// textured quads in screen coordinates with the model-view reset; every line of
// a text is aligned on its own and "\n" moves down by lineHeight() plus the
// extra spacing. Text is drawn white; the colour is left white afterwards.
class Font {
public:
    Font(const std::string& path, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void printLeft(int x, int y, const std::string& text, int extraSpacing = 1) const;
    void printCenter(int x, int y, const std::string& text, int extraSpacing = 1) const;
    void printRight(int x, int y, const std::string& text, int extraSpacing = 1) const;

    // Width of the widest line, in pixels.
    int textWidth(const std::string& text) const;
    int lineHeight() const;

private:
    enum class Align { Left, Center, Right };
    void print(Align align, int x, int y, const std::string& text, int extraSpacing) const;
    int lineWidth(const std::string& line) const;

    struct Atlas;
    std::unique_ptr<Atlas> atlas_;
};

} // namespace platform
