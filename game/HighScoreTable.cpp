/*
 * Keeps the high-score table in memory and mirrors it in a file of fixed-size records. Loading,
 * checking a score and inserting a result all work on the global highScores, and the shared status
 * decides whether the file may be read or written. Platform errors from reading or writing are
 * caught in loadHighScores and insertHighScore and turned into a status and a message, so play
 * goes on with the table in memory.
 */
#include "game/HighScoreTable.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/Error.h"
#include "platform/File.h"

HighScoreTable highScores{};

HighScoreFileStatus& highScoreStatus()
{
    static HighScoreFileStatus status;
    return status;
}

namespace {

// Byte offsets within a record: three four-byte numbers fill bytes 0 to 11 and the name follows.
// Changing them makes existing files read wrongly.
constexpr size_t scoreOffset = 0;
constexpr size_t accuracyRoundsOffset = 4;
constexpr size_t levelOffset = 8;
constexpr size_t nameOffset = 12;

void writeInt32(uint8_t* out, int32_t value)
{
    // Lowest byte first, whatever the machine's own order: 258 is stored as 2, 1, 0, 0.
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t readInt32(const uint8_t* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

void encodeEntry(const HighScoreEntry& entry, uint8_t* record)
{
    writeInt32(record + scoreOffset, entry.score);
    writeInt32(record + accuracyRoundsOffset, entry.accuracyRounds);
    writeInt32(record + levelOffset, entry.level);
    std::memcpy(record + nameOffset, entry.name, HighScoreEntry::nameFieldSize);
}

void decodeEntry(const uint8_t* record, HighScoreEntry& entry)
{
    entry.score = readInt32(record + scoreOffset);
    entry.accuracyRounds = readInt32(record + accuracyRoundsOffset);
    entry.level = readInt32(record + levelOffset);
    std::memcpy(entry.name, record + nameOffset, HighScoreEntry::nameFieldSize);
}

// Length of a name field up to its terminator, never looking past limit.
size_t nameLength(const char* name, size_t limit) { return size_t(std::find(name, name + limit, '\0') - name); }

// Each problem is printed once when it arises, not on every reload.
void noteProblem(const std::string& problem)
{
    // Only a change of problem is printed. An empty problem clears the stored one, so the same
    // failure is printed again if it returns after a success.
    if (!problem.empty() && problem != highScoreStatus().problem) {
        std::string line = problem;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::cout << platform::printable(line) << std::endl;
    }
    highScoreStatus().problem = problem;
}

void readHighScores()
{
    // No file yet is the normal state before the first game ends.
    std::error_code error;
    // Only a definite answer that the file is absent empties the table; if the lookup itself
    // fails, opening the file is still tried.
    if (!std::filesystem::exists(highScoreFileName, error) && !error) {
        highScores = HighScoreTable{};
        return;
    }
    platform::InputFile file(highScoreFileName, platform::readLimit::highScores);
    HighScoreBytes bytes{};
    size_t got = file.read(bytes.data(), bytes.size());
    decodeHighScores(bytes.data(), got, highScores);
}

// OutputFile replaces the file only once the new bytes are safely on disk, so
// a crash or a full disk mid-write keeps the previous table.
void writeHighScores()
{
    // Thrown before the file is opened for writing, so contents that could not be read are not
    // replaced. insertHighScore catches it and marks the table unsaved.
    if (highScoreStatus().unreadable)
        throw platform::Error(std::string("'") + highScoreFileName + "' could not be read, so it is left as it is");
    HighScoreBytes bytes = encodeHighScores(highScores);
    platform::OutputFile file(highScoreFileName);
    file.write(bytes.data(), bytes.size());
    file.close();
}

} // namespace

void HighScoreEntry::setName(const std::string& text)
{
    // Clearing the whole field first supplies the terminator, as copy adds none, and leaves no
    // bytes of a longer old name to reach the file.
    std::memset(name, 0, nameFieldSize);
    text.copy(name, maxNameLength);
}

std::string HighScoreEntry::shownName() const
{
    std::string shown(name, nameLength(name, maxNameLength));
    // Trailing carriage returns go before the replacement below, which would otherwise show each
    // as a question mark.
    while (!shown.empty() && shown.back() == '\r')
        shown.pop_back();
    for (char& c : shown) {
        // A foreign file may hold control or non-ASCII bytes the font cannot show.
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e)
            c = '?';
    }
    return shown;
}

HighScoreBytes encodeHighScores(const HighScoreTable& table)
{
    HighScoreBytes bytes{};
    for (size_t i = 0; i < highScoreCount; ++i)
        encodeEntry(table[i], bytes.data() + i * highScoreRecordSize);
    return bytes;
}

void decodeHighScores(const uint8_t* bytes, size_t size, HighScoreTable& table)
{
    // Starts from the table's current bytes, so short input changes only what it covers: 16 bytes
    // replace the first record's three numbers and the first four bytes of its name. Bytes beyond
    // the image are ignored.
    HighScoreBytes image = encodeHighScores(table);
    std::copy_n(bytes, std::min(size, image.size()), image.begin());
    for (size_t i = 0; i < highScoreCount; ++i)
        decodeEntry(image.data() + i * highScoreRecordSize, table[i]);
}

void loadHighScores()
{
    // Reading now would overwrite results that exist only in memory.
    if (highScoreStatus().unsaved || highScoreStatus().heldInMemory)
        return;
    try {
        readHighScores();
        highScoreStatus().unreadable = false;
        noteProblem("");
    } catch (const platform::Error& error) {
        highScores = HighScoreTable{};
        highScoreStatus().unreadable = true;
        noteProblem(std::string("High scores could not be read:\n") + error.what());
    }
}

bool isHighScore(int32_t score)
{
    // An equal score does not qualify; some entry must be strictly lower.
    loadHighScores();
    return std::any_of(highScores.begin(), highScores.end(),
                       [score](const HighScoreEntry& entry) { return entry.score < score; });
}

void insertHighScore(const HighScoreEntry& entry)
{
    // The first strictly lower entry gives way, so ties stay above the newcomer: 300 inserted into
    // 500, 300, 100 lands before the 100.
    auto place = std::find_if(highScores.begin(), highScores.end(),
                              [&entry](const HighScoreEntry& held) { return held.score < entry.score; });
    if (place != highScores.end()) {
        // Shifts the rows from here down by one, and the last one drops out.
        std::move_backward(place, highScores.end() - 1, highScores.end());
        HighScoreEntry stored = entry;
        // The caller's field need not be terminated; the table's always is.
        stored.setName(std::string(entry.name, nameLength(entry.name, HighScoreEntry::maxNameLength)));
        *place = stored;
    }
    if (highScoreStatus().heldInMemory)
        return;
    // The whole table is written even if the entry found no place, so each insert also retries an
    // earlier failed save.
    try {
        writeHighScores();
        highScoreStatus().unsaved = false;
        noteProblem("");
    } catch (const platform::Error& error) {
        highScoreStatus().unsaved = true;
        noteProblem(std::string("High scores could not be saved:\n") + error.what());
    }
}

void holdHighScoresInMemory(const HighScoreTable& table)
{
    // From here on, loading and inserting leave the file alone.
    highScores = table;
    highScoreStatus().heldInMemory = true;
}

void removeStaleHighScoreTemporaries() { platform::OutputFile::removeStaleTemporaries(highScoreFileName); }
