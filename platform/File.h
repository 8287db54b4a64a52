#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace platform {

// The most bytes the game takes of each kind of file it reads. Every one is
// far above anything the game writes or ships, so a larger file is no file of
// that kind (or an attack), and it is refused before a byte of it is read:
// reading it whole first could take gigabytes and many seconds.
namespace readLimit {
constexpr uint64_t KiB = 1024;
constexpr uint64_t MiB = 1024 * KiB;
constexpr uint64_t settings = 64 * KiB;                           // settings.toml: a few hundred bytes
constexpr uint64_t highScores = 64 * KiB;                         // highscores.dat: 240 bytes, only those are read
constexpr uint64_t replay = 256 * MiB;                            // a recording: about 9 MiB an hour of play
constexpr uint64_t resourceDescription = 1 * MiB;                 // resource.dat: 2 KiB
constexpr uint64_t atlasTable = 4 * MiB;                          // an atlas table: 8 KiB at most
constexpr uint64_t picture = 64 * MiB;                            // a PNG: an atlas sheet is 250 KiB
constexpr uint64_t sound = 16 * MiB;                              // a WAV: the longest is 200 KiB
constexpr uint64_t music = 16 * MiB;                              // an Ogg piece: about 150 KiB
constexpr uint64_t font = 16 * MiB;                               // the font: 72 KiB
constexpr uint64_t unread = std::numeric_limits<uint64_t>::max(); // a marker that is only looked for
} // namespace readLimit

// A regular file opened for reading. Opening a file that cannot be read throws
// Error, and so does anything that is not a regular file (a directory, a FIFO,
// a device): those are never opened, since a FIFO or a device would block the
// game or mean something else entirely. So does a file larger than `limit`
// bytes (one of the readLimit values), and a read error. Every file the game
// reads is opened here, so that all of them get these checks.
class InputFile {
public:
    InputFile(const std::string& path, uint64_t limit);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to size bytes; returns how many were read (fewer at the end).
    size_t read(void* buffer, size_t size);
    // The rest of the file; throws Error if it grew past the limit meanwhile.
    std::vector<uint8_t> readAll();
    void close();

private:
    std::string path_;
    uint64_t limit_ = 0;
    uint64_t size_ = 0; // when opened
    std::FILE* file_ = nullptr;
};

// The whole of a file, read through InputFile.
std::vector<uint8_t> readFile(const std::string& path, uint64_t limit);

// Throws Error as InputFile would when the file could not be read; reads nothing.
void checkReadable(const std::string& path, uint64_t limit);

// A file written as a whole: the bytes go to a temporary file in the target's
// folder, ".<name>.korvane-tmp-" and six letters or digits, a name no player's
// file has, which close() flushes to disk and renames over the target, so a
// crash or a full disk never leaves a half-written file behind. Destroying an
// OutputFile that was not closed throws nothing away but the temporary file.
//
// A target that is a symbolic link is written where the link points (the
// temporary in that folder), so the link stays a link. A target that exists
// but is not a regular file, whose write bits are all clear (whoever runs the
// game, root too), or that may not be written is never replaced, and nor is a
// link that leads nowhere or in a loop: opening or closing throws Error instead.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, size_t size);
    void close();

    // What a save of path that died before close() left behind, for a start-up
    // to clear: our own temporaries (regular files of ours) and, from versions
    // that named them "<name>." and six letters or digits, the files of that
    // name that can only be such a leftover. Those versions made the file
    // 0644 the moment mkstemp had made it, before a byte was written, so only
    // an empty, private (0600) regular file of ours with no other name is
    // surely one; a player's copy of the table, whatever its name, is not.
    // Anything in doubt is kept. Returns how many were removed.
    static int removeStaleTemporaries(const std::string& path);

private:
    std::string path_;
    std::string target_; // path_ with its links followed
    std::string temporaryPath_;
    std::FILE* file_ = nullptr;
};

} // namespace platform
