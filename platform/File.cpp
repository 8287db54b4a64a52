#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

// Our temporaries are ".<name>" followed by this and mkstemp's six letters.
constexpr const char* temporaryMarker = ".korvane-tmp-";
constexpr const char* mkstempLetters = "XXXXXX";
constexpr size_t temporaryLetters = 6;
// More links than this in a row is a loop, as the kernel counts (MAXSYMLINKS).
constexpr int mostLinks = 40;

std::string cannotOpen(const std::string& path, const std::string& why)
{
    return "Could not open '" + path + "' for reading: " + why;
}

std::string cannotWrite(const std::string& path, const std::string& why)
{
    return "Could not write '" + path + "': " + why;
}

std::string sizeText(uint64_t bytes)
{
    if (bytes % readLimit::MiB == 0)
        return std::to_string(bytes / readLimit::MiB) + " MiB";
    if (bytes % readLimit::KiB == 0)
        return std::to_string(bytes / readLimit::KiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string tooLarge(uint64_t limit) { return "it is larger than " + sizeText(limit); }

// Why a file of this kind is not read or replaced; empty for a regular file.
std::string notRegularReason(mode_t mode)
{
    if (S_ISREG(mode))
        return "";
    return S_ISDIR(mode) ? "it is a directory" : "it is not a regular file";
}

std::string whyNotReadable(const struct stat& status, uint64_t limit)
{
    if (std::string why = notRegularReason(status.st_mode); !why.empty())
        return why;
    if (static_cast<uint64_t>(status.st_size) > limit)
        return tooLarge(limit);
    return "";
}

// A FIFO would block in open() until a writer comes, a device may do anything
// on open, so the kind is looked at before opening, and again once opened in
// case the name was swapped in between. O_NONBLOCK keeps that second look
// from blocking; it means nothing for a regular file.
int openRegularFile(const std::string& path, uint64_t limit, uint64_t& size)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        throw Error(cannotOpen(path, std::strerror(errno)));
    if (std::string why = whyNotReadable(status, limit); !why.empty())
        throw Error(cannotOpen(path, why));
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw Error(cannotOpen(path, std::strerror(errno)));
    std::string why = fstat(descriptor, &status) == 0 ? whyNotReadable(status, limit) : std::strerror(errno);
    if (!why.empty()) {
        ::close(descriptor);
        throw Error(cannotOpen(path, why));
    }
    size = static_cast<uint64_t>(status.st_size);
    return descriptor;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Where a save of path lands: path itself, or the file its chain of links
// ends at. A link that leads nowhere or in a loop is refused: replacing it
// would throw the link away and leave the file it was meant to name as it was.
std::string followLinks(const std::string& path)
{
    std::string at = path;
    for (int links = 0; links <= mostLinks; ++links) {
        struct stat status;
        if (lstat(at.c_str(), &status) != 0) {
            if (errno == ENOENT && links > 0)
                throw Error(cannotWrite(path, "it is a link to '" + at + "', which does not exist"));
            return at; // missing is fine: the save makes it; any other trouble shows when writing
        }
        if (!S_ISLNK(status.st_mode))
            return at;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(at.c_str(), buffer, sizeof buffer - 1);
        if (length < 0)
            throw Error(cannotWrite(path, std::strerror(errno)));
        const std::string link(buffer, static_cast<size_t>(length));
        at = link[0] == '/' ? link : folderOf(at) + link;
    }
    throw Error(cannotWrite(path, "it is a loop of links"));
}

// A save must not write through a FIFO or over a directory, nor replace a
// file its owner made read-only; a missing target is fine. Root may write
// anything, so access() would say yes to it: a file without a write bit is
// read-only for everyone here.
void checkReplaceable(const std::string& shown, const std::string& target)
{
    struct stat status;
    if (stat(target.c_str(), &status) != 0)
        return;
    if (std::string why = notRegularReason(status.st_mode); !why.empty())
        throw Error(cannotWrite(shown, why));
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw Error(cannotWrite(shown, "it is read-only"));
    if (access(target.c_str(), W_OK) != 0)
        throw Error(cannotWrite(shown, std::strerror(errno)));
}

bool endsInLetters(const std::string& candidate, const std::string& prefix)
{
    if (candidate.size() != prefix.size() + temporaryLetters || candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    return std::all_of(candidate.begin() + long(prefix.size()), candidate.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool isOlderLeftover(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1 &&
           (status.st_mode & 07777) == 0600 && status.st_size == 0;
}

} // namespace

InputFile::InputFile(const std::string& path, uint64_t limit) : path_(path), limit_(limit)
{
    int descriptor = openRegularFile(path, limit, size_);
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
    bytes.reserve(static_cast<size_t>(size_));
    uint8_t chunk[4096];
    for (size_t got; (got = read(chunk, sizeof chunk)) > 0;) {
        if (bytes.size() + got > limit_)
            throw Error("Could not read '" + path_ + "': " + tooLarge(limit_));
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

void InputFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

std::vector<uint8_t> readFile(const std::string& path, uint64_t limit) { return InputFile(path, limit).readAll(); }

void checkReadable(const std::string& path, uint64_t limit) { InputFile(path, limit).close(); }

OutputFile::OutputFile(const std::string& path) : path_(path), target_(followLinks(path))
{
    checkReplaceable(path_, target_);
    temporaryPath_ = folderOf(target_) + "." + nameOf(target_) + temporaryMarker + mkstempLetters;
    int descriptor = mkstemp(temporaryPath_.data());
    if (descriptor < 0)
        throw Error("Could not open '" + path + "' for writing: " + std::strerror(errno));
    // mkstemp makes the file private; the finished file is an ordinary one,
    // or keeps the rights of the file it replaces.
    struct stat status;
    fchmod(descriptor, stat(target_.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0644);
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
        if (followLinks(path_) != target_)
            throw Error(cannotWrite(path_, "it was replaced while it was written"));
        checkReplaceable(path_, target_);
        if (std::rename(temporaryPath_.c_str(), target_.c_str()) != 0)
            throw Error(cannotWrite(path_, std::strerror(errno)));
    } catch (const Error&) {
        std::remove(temporaryPath_.c_str());
        throw;
    }
#ifdef __EMSCRIPTEN__
    // The page's files live in memory; the browser keeps the player's folder
    // (web/files.js) only once it is written out, which happens whole, after
    // the rename.
    EM_ASM({
        FS.syncfs(
            false, function(error) {
                if (error)
                    err('The saved file could not be kept by the browser: ' + error);
            });
    });
#endif
}

int OutputFile::removeStaleTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    std::string target = path;
    try {
        target = followLinks(path);
    } catch (const Error&) {
        // No file a save could land on; the folder of the name itself is looked in.
    }
    const std::string name = nameOf(target);
    const std::string folder = folderOf(target).empty() ? "./" : folderOf(target);
    const std::string ours = "." + name + temporaryMarker;
    const std::string older = name + ".";
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
        const std::string candidate = item->path().filename().string();
        const std::string full = folder + candidate;
        struct stat status;
        if (lstat(full.c_str(), &status) != 0)
            continue;
        const bool leftover = endsInLetters(candidate, ours)
                                  ? S_ISREG(status.st_mode) && status.st_uid == geteuid()
                                  : endsInLetters(candidate, older) && isOlderLeftover(status);
        if (leftover && ::unlink(full.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace platform
