// Feeds any text to the resource description parser. Bad text may only be
// reported with platform::Error naming the file and line; anything else that
// escapes is a bug, and so is an accepted entry the loader could not use.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/Error.h"
#include "platform/ResourceDescription.h"

namespace {

const std::string fileName = "resource.dat";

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        checkEntries(platform::parseResourceDescription(text, fileName));
    } catch (const platform::Error& error) {
        FUZZ_CHECK(std::string(error.what()).rfind(fileName + ":", 0) == 0);
    }
    return 0;
}
