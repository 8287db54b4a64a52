#pragma once

#include <string>
#include <vector>

namespace platform {

// Where one rectangle of a source picture was put in an atlas sheet, in whole
// pixels.
struct AtlasPiece {
    int left = 0, top = 0, width = 0, height = 0; // in the source picture
    int sheetX = 0, sheetY = 0;                   // its top-left corner in the sheet
};

// One source picture packed into the sheet.
struct AtlasEntry {
    std::string source; // file name, relative to the table's folder
    int width = 0;
    int height = 0;
    std::vector<AtlasPiece> pieces;
};

struct AtlasTable {
    std::string sheet; // the sheet's PNG, relative to the table's folder
    int width = 0;
    int height = 0;
    std::vector<AtlasEntry> entries;
};

// Parses an atlas table, written by the art generator:
//   sheet <png file> <width> <height>
//   sprite <source png file> <width> <height>
//   piece <left> <top> <width> <height> <sheetX> <sheetY>
// A piece belongs to the sprite line above it; '#' starts a comment. A piece
// outside its picture or the sheet, or any malformed line, throws Error naming
// the file and the line. Kept free of SDL and OpenGL so that a fuzz target can
// link it.
AtlasTable parseAtlasTable(const std::string& text, const std::string& fileName);

} // namespace platform
