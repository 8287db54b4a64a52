#include "platform/File.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"

namespace platform {

InputFile::InputFile(const std::string& path) : path_(path)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        throw Error("Could not open '" + path + "' for reading: " + std::strerror(errno));
}

InputFile::~InputFile() { close(); }

size_t InputFile::read(void* buffer, size_t size)
{
    if (!file_)
        return 0;
    return std::fread(buffer, 1, size, file_);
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

OutputFile::OutputFile(const std::string& path) : path_(path), temporaryPath_(path + ".XXXXXX")
{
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
        throw Error("Could not write '" + path_ + "': the file is already closed");
    if (std::fwrite(data, 1, size, file_) != size)
        throw Error("Could not write '" + path_ + "': " + std::strerror(errno));
}

void OutputFile::close()
{
    if (!file_)
        return;
    bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    int savedErrno = errno;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed || std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        std::string reason = std::strerror(flushed && closed ? errno : savedErrno);
        std::remove(temporaryPath_.c_str());
        throw Error("Could not write '" + path_ + "': " + reason);
    }
}

} // namespace platform
