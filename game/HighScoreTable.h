#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One result in the high-score table; also the 24-byte record of
// "highscores.dat" (three little-endian int32 and a 12-byte name field).
struct HighScoreEntry {
    static constexpr size_t nameFieldSize = 12;
    static constexpr size_t maxNameLength = 8;

    int32_t score = 0;
    int32_t accuracyRounds = 0;
    int32_t level = 0;
    char name[nameFieldSize] = {};

    // Stores at most maxNameLength characters, always terminated, rest zeroed.
    void setName(const std::string& text);
    // The name as the table shows it: never more than maxNameLength characters,
    // even from a foreign file whose field has no terminator, without the
    // carriage return that confirmed it (which earlier versions stored), and
    // any other byte that is not printable ASCII shown as '?'.
    std::string shownName() const;
};

constexpr size_t highScoreCount = 10;
constexpr size_t highScoreRecordSize = 24;
constexpr size_t highScoreFileSize = highScoreCount * highScoreRecordSize;
constexpr const char* highScoreFileName = "highscores.dat";

using HighScoreTable = std::array<HighScoreEntry, highScoreCount>;
using HighScoreBytes = std::array<uint8_t, highScoreFileSize>;

// The ten best results, position 0 the best; kept for the whole run.
extern HighScoreTable highScores;

// The file image of a table.
HighScoreBytes encodeHighScores(const HighScoreTable& table);
// Lays the first min(size, 240) bytes over the file image of the table, so a
// short buffer changes only the bytes it covers and the rest keep their values.
void decodeHighScores(const uint8_t* bytes, size_t size, HighScoreTable& table);

// How the table and its file stand. A file that cannot be read or a save
// that fails never ends the game: the table plays on in memory and the
// high-score screen shows `problem`.
struct HighScoreFileStatus {
    // What went wrong with the file last, on two lines (what, then why);
    // empty while the table and the file agree.
    std::string problem;
    // The table holds results the file lacks because a save failed, so the
    // next load keeps the table and the next save tries again.
    bool unsaved = false;
    // The file is there but could not be read (or is no regular file), so a
    // save would destroy a table nobody has seen: it is left alone.
    bool unreadable = false;
    // The table is not the player's (a replay plays against the one it was
    // recorded with): it is never read from the file nor written to it.
    bool heldInMemory = false;
};

// A function, not a plain global: a process may save scores before main.
HighScoreFileStatus& highScoreStatus();

// Refills highScores from the file; a missing file is the empty table, one
// that cannot be read is the empty table and a problem. While results are
// unsaved, the table is kept instead.
void loadHighScores();
// Reloads the table; true when the score beats at least one entry.
bool isHighScore(int32_t score);
// Puts the entry below every entry with the same or a better score (if it
// makes the table at all) and writes the whole table back to the file; a
// failed write is noted in highScoreStatus and on the console.
void insertHighScore(const HighScoreEntry& entry);
// From now on the game plays against this table, in memory only: loads keep
// it and inserts never write the file, until highScoreStatus().heldInMemory
// is cleared.
void holdHighScoresInMemory(const HighScoreTable& table);
// Removes what saves cut short by the end of the program left behind.
void removeStaleHighScoreTemporaries();
