/*
 * Reads the text of an atlas table line by line into an AtlasTable, stopping with an Error at the
 * first thing that does not fit. The first word of a line picks its kind, and LineReader takes the
 * remaining words off the same stream in order, checking them as it goes. The order of lines
 * matters: the sheet comes first because pieces are checked against its size, and a piece is added
 * to the latest sprite. A table is returned only when the whole text has passed.
 */
#include "platform/AtlasTable.h"

#include <sstream>

#include "platform/Error.h"

namespace platform {

namespace {

constexpr int largestSide = 16384; // no GL texture is larger

struct LineReader {
    // A reference, not a copy: the string must outlive the reader, as parseAtlasTable's own
    // parameter does.
    const std::string& fileName;
    int line = 0;

    // Does not return, so the checks that call it can go straight on with the value they have just
    // tested.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw Error(fileName + ":" + std::to_string(line) + ": " + what);
    }

    int number(std::istringstream& words, const char* what, int largest) const
    {
        std::string word;
        if (!(words >> word))
            fail(std::string("expected ") + what);
        // Digits only, so a sign or a decimal point is refused and no number is negative. Five
        // digits at most keep std::stoi from overflowing: 99999 still converts and is then turned
        // down by the limit below.
        if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos)
            fail(std::string(what) + " must be a whole number, not '" + word + "'");
        const int value = std::stoi(word);
        if (value > largest)
            fail(std::string(what) + " " + word + " is larger than " + std::to_string(largest));
        return value;
    }

    // A name is a single word, so a file name with a space in it would leave its second half to be
    // read as the width, and fail there.
    std::string name(std::istringstream& words, const char* what) const
    {
        std::string word;
        if (!(words >> word))
            fail(std::string("expected ") + what);
        return word;
    }

    void end(std::istringstream& words) const
    {
        std::string extra;
        if (words >> extra)
            fail("unexpected '" + extra + "' at the end of the line");
    }
};

// Needs the piece's sprite to be the last entry already. Left and top edges need no check since
// numbers are never negative, and with each at most 16384 the sums fit an int easily.
void checkPiece(const LineReader& reader, const AtlasTable& table, const AtlasPiece& piece)
{
    const AtlasEntry& entry = table.entries.back();
    if (piece.width == 0 || piece.height == 0)
        reader.fail("a piece must not be empty");
    // Touching the edge is allowed: in a picture 64 wide, a piece at left 40 may be 24 wide, while
    // 25 would reach 65 and fail.
    if (piece.left + piece.width > entry.width || piece.top + piece.height > entry.height)
        reader.fail("the piece reaches outside its " + std::to_string(entry.width) + "x" +
                    std::to_string(entry.height) + " picture");
    if (piece.sheetX + piece.width > table.width || piece.sheetY + piece.height > table.height)
        reader.fail("the piece reaches outside the " + std::to_string(table.width) + "x" +
                    std::to_string(table.height) + " sheet");
}

} // namespace

AtlasTable parseAtlasTable(const std::string& text, const std::string& fileName)
{
    AtlasTable table;
    LineReader reader{fileName};
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the file, starting at 1.
        ++reader.line;
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string kind;
        if (!(words >> kind))
            continue;
        if (kind == "sheet") {
            // The sheet's name doubles as the sign that its line was seen; that works because
            // name() never returns an empty word.
            if (!table.sheet.empty())
                reader.fail("a second sheet line");
            table.sheet = reader.name(words, "the sheet's file name");
            table.width = reader.number(words, "the sheet's width", largestSide);
            table.height = reader.number(words, "the sheet's height", largestSide);
        } else if (table.sheet.empty()) {
            reader.fail("expected the sheet line first");
        } else if (kind == "sprite") {
            AtlasEntry entry;
            entry.source = reader.name(words, "the sprite's file name");
            entry.width = reader.number(words, "the sprite's width", largestSide);
            entry.height = reader.number(words, "the sprite's height", largestSide);
            table.entries.push_back(entry);
        } else if (kind == "piece") {
            if (table.entries.empty())
                reader.fail("a piece before any sprite line");
            AtlasPiece piece;
            piece.left = reader.number(words, "the piece's left edge", largestSide);
            piece.top = reader.number(words, "the piece's top edge", largestSide);
            piece.width = reader.number(words, "the piece's width", largestSide);
            piece.height = reader.number(words, "the piece's height", largestSide);
            piece.sheetX = reader.number(words, "the piece's sheet x", largestSide);
            piece.sheetY = reader.number(words, "the piece's sheet y", largestSide);
            // Checked before it is added, and against the entry it is about to join.
            checkPiece(reader, table, piece);
            table.entries.back().pieces.push_back(piece);
        } else {
            reader.fail("unknown line '" + kind + "' (expected sheet, sprite or piece)");
        }
        // Runs after each kind of line, so a surplus word is an error rather than silently
        // ignored.
        reader.end(words);
    }
    // Reached with no sheet when the text is empty or holds nothing but blanks and comments, so
    // there is no line to name.
    if (table.sheet.empty())
        throw Error(fileName + ": no sheet line");
    return table;
}

} // namespace platform
