#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// A regular file opened for reading. Opening a file that cannot be read throws
// Error, and so does anything that is not a regular file (a directory, a FIFO,
// a device): those are never opened, since a FIFO or a device would block the
// game or mean something else entirely. A read error throws as well.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to size bytes; returns how many were read (fewer at the end).
    size_t read(void* buffer, size_t size);
    std::vector<uint8_t> readAll();
    void close();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

// A file written as a whole: the bytes go to a temporary file in the same
// folder (the target's name followed by '.' and six letters or digits), which
// close() flushes to disk and renames over the target, so a crash or a full
// disk never leaves a half-written file behind. Destroying an OutputFile that
// was not closed throws nothing away but the temporary file. A target that
// exists but is not a regular file, or that may not be written, is never
// replaced: opening or closing throws Error instead.
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const void* data, size_t size);
    void close();

    // Removes the temporary files that saves of path left behind when the
    // program died before close(), and nothing else; returns how many.
    // Files that cannot be removed are left as they are.
    static int removeStaleTemporaries(const std::string& path);

private:
    std::string path_;
    std::string temporaryPath_;
    std::FILE* file_ = nullptr;
};

} // namespace platform
