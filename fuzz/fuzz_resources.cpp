// Feeds any text to the resource description parser and to the atlas table
// parser. Bad text may only be reported with platform::Error naming the file
// (and line); anything else that escapes is a bug, and so is an accepted entry
// the loader could not use: a piece outside its picture or its sheet.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/AtlasTable.h"
#include "platform/Error.h"
#include "platform/ResourceDescription.h"

namespace {

const std::string fileName = "resource.dat";
const std::string atlasName = "sprites.atlas";

bool isWord(const std::string& text)
{
    return !text.empty() && text.find_first_of(" \t\n\v\f\r#") == std::string::npos;
}

void checkEntries(const std::vector<platform::ResourceEntry>& entries)
{
    std::set<std::string> names;
    int previousLine = 0;
    for (const platform::ResourceEntry& entry : entries) {
        FUZZ_CHECK(isWord(entry.name) && isWord(entry.path));
        FUZZ_CHECK(names.insert(entry.name).second);
        FUZZ_CHECK(entry.line > previousLine);
        previousLine = entry.line;
        if (entry.kind == platform::ResourceEntry::Kind::Font)
            FUZZ_CHECK(entry.size >= 4 && entry.size <= 200);
        else
            FUZZ_CHECK(entry.size == 0);
    }
}

void checkAtlas(const platform::AtlasTable& table)
{
    FUZZ_CHECK(isWord(table.sheet));
    for (const platform::AtlasEntry& entry : table.entries) {
        FUZZ_CHECK(isWord(entry.source));
        for (const platform::AtlasPiece& piece : entry.pieces) {
            FUZZ_CHECK(piece.width > 0 && piece.height > 0);
            FUZZ_CHECK(piece.left + piece.width <= entry.width && piece.top + piece.height <= entry.height);
            FUZZ_CHECK(piece.sheetX + piece.width <= table.width && piece.sheetY + piece.height <= table.height);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        checkEntries(platform::parseResourceDescription(text, fileName));
    } catch (const platform::Error& error) {
        FUZZ_CHECK(std::string(error.what()).rfind(fileName + ":", 0) == 0);
    }
    try {
        checkAtlas(platform::parseAtlasTable(text, atlasName));
    } catch (const platform::Error& error) {
        FUZZ_CHECK(std::string(error.what()).rfind(atlasName + ":", 0) == 0);
    }
    return 0;
}
