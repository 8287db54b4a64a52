#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"

namespace platform {

namespace {

// mkstemp replaces these with letters and digits.
constexpr const char* temporarySuffix = ".XXXXXX";
constexpr size_t temporaryLetters = 6;

std::string cannotOpen(const std::string& path, const std::string& why)
{
    return "Could not open '" + path + "' for reading: " + why;
}

std::string cannotWrite(const std::string& path, const std::string& why)
{
    return "Could not write '" + path + "': " + why;
}

// Why a file of this kind is not read or replaced; empty for a regular file.
std::string notRegularReason(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    return S_ISDIR(mode) ? "it is a directory" : "it is not a regular file";
}

// A FIFO would block in open() until a writer comes, a device may do anything
// on open, so the kind is looked at before opening, and again once opened in
// case the name was swapped in between. O_NONBLOCK keeps that second look
// from blocking; it means nothing for a regular file.
int openRegularFile(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        throw Error(cannotOpen(path, std::strerror(errno)));
    if (std::string why = notRegularReason(status.st_mode); !why.empty())
        throw Error(cannotOpen(path, why));
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw Error(cannotOpen(path, std::strerror(errno)));
    std::string why = fstat(descriptor, &status) == 0 ? notRegularReason(status.st_mode) : std::strerror(errno);
    if (!why.empty()) {
        ::close(descriptor);
        throw Error(cannotOpen(path, why));
    }
    return descriptor;
}

// A save must not write through a FIFO or over a directory, nor replace a
// file its owner made read-only; a missing target is fine.
void checkReplaceable(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return;
    if (std::string why = notRegularReason(status.st_mode); !why.empty())
        throw Error(cannotWrite(path, why));
    if (access(path.c_str(), W_OK) != 0)
        throw Error(cannotWrite(path, std::strerror(errno)));
}

bool isTemporaryNameOf(const std::string& candidate, const std::string& target)
{
    const std::string prefix = target + ".";
    if (candidate.size() != prefix.size() + temporaryLetters || candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(candidate.begin() + long(prefix.size()), candidate.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

InputFile::InputFile(const std::string& path) : path_(path)
{
    int descriptor = openRegularFile(path);
    file_ = fdopen(descriptor, "rb");
    if (!file_) {
        std::string why = std::strerror(errno);
        ::close(descriptor);
        throw Error(cannotOpen(path, why));
    }
}

InputFile::~InputFile() { close(); }

size_t InputFile::read(void* buffer, size_t size)
{
    if (!file_)
        return 0;
    size_t got = std::fread(buffer, 1, size, file_);
    if (got < size && std::ferror(file_))
        throw Error("Could not read '" + path_ + "': " + std::strerror(errno));
    return got;
}

std::vector<uint8_t> InputFile::readAll()
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    for (size_t got; (got = read(chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

void InputFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

OutputFile::OutputFile(const std::string& path) : path_(path), temporaryPath_(path + temporarySuffix)
{
    checkReplaceable(path);
    int descriptor = mkstemp(temporaryPath_.data());
    if (descriptor < 0)
        throw Error("Could not open '" + path + "' for writing: " + std::strerror(errno));
    // mkstemp makes the file private; the finished file is an ordinary one.
    fchmod(descriptor, 0644);
    file_ = fdopen(descriptor, "wb");
    if (!file_) {
        std::string reason = std::strerror(errno);
        ::close(descriptor);
        std::remove(temporaryPath_.c_str());
        throw Error("Could not open '" + path + "' for writing: " + reason);
    }
}

OutputFile::~OutputFile()
{
    if (file_) {
        std::fclose(file_);
        std::remove(temporaryPath_.c_str());
    }
}

void OutputFile::write(const void* data, size_t size)
{
    if (!file_)
        throw Error(cannotWrite(path_, "the file is already closed"));
    if (std::fwrite(data, 1, size, file_) != size)
        throw Error(cannotWrite(path_, std::strerror(errno)));
}

void OutputFile::close()
{
    if (!file_)
        return;
    bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    int savedErrno = errno;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    try {
        if (!flushed || !closed)
            throw Error(cannotWrite(path_, std::strerror(flushed ? errno : savedErrno)));
        // The target may have changed while the bytes were written.
        checkReplaceable(path_);
        if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
            throw Error(cannotWrite(path_, std::strerror(errno)));
    } catch (const Error&) {
        std::remove(temporaryPath_.c_str());
        throw;
    }
}

int OutputFile::removeStaleTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
        std::error_code kindError;
        if (isTemporaryNameOf(item->path().filename().string(), name) && item->is_regular_file(kindError) &&
            !item->is_symlink(kindError) && fs::remove(item->path(), kindError))
            ++removed;
    }
    return removed;
}

} // namespace platform
