// Feeds any file contents to the high-score decoder. The bytes must land over
// the table's own image exactly as far as they reach, the table must encode
// back to that image, and every name must come out showable.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "game/HighScoreTable.h"

namespace {

// A table with no zero byte anywhere, so a short file that leaves bytes
// untouched cannot pass for one that zeroed them.
HighScoreTable startingTable()
{
    HighScoreBytes filler;
    filler.fill(0xa5);
    HighScoreTable table{};
    decodeHighScores(filler.data(), filler.size(), table);
    return table;
}

void checkShownName(const HighScoreEntry& entry)
{
    const std::string shown = entry.shownName();
    FUZZ_CHECK(shown.size() <= HighScoreEntry::maxNameLength);
    FUZZ_CHECK(std::all_of(shown.begin(), shown.end(), [](char c) { return c >= 0x20 && c <= 0x7e; }));

    HighScoreEntry renamed;
    renamed.setName(shown);
    FUZZ_CHECK(renamed.shownName() == shown);
    FUZZ_CHECK(renamed.name[HighScoreEntry::maxNameLength] == '\0');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HighScoreTable table = startingTable();
    HighScoreBytes expected = encodeHighScores(table);
    std::copy_n(data, std::min(size, expected.size()), expected.begin());

    decodeHighScores(data, size, table);
    FUZZ_CHECK(encodeHighScores(table) == expected);

    HighScoreTable again{};
    decodeHighScores(expected.data(), expected.size(), again);
    FUZZ_CHECK(encodeHighScores(again) == expected);

    for (const HighScoreEntry& entry : table)
        checkShownName(entry);
    return 0;
}
