// Feeds any file contents to the replay reader, once as they are and once
// with a checksum that holds (so that the frames behind it are read too), and
// builds a replay out of the same bytes for the writer. A file may only be
// refused with platform::Error naming it; one that is accepted must be exactly
// what the writer makes of what was read, so nothing in it went unchecked.
// Whatever the writer writes, the reader must read back as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Error.h"

namespace {

const std::string fileName = "game.replay";

bool sameFrames(const Replay& a, const Replay& b)
{
    if (a.frames.size() != b.frames.size())
        return false;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const Controls& x = a.frames[i].controls;
        const Controls& y = b.frames[i].controls;
        if (a.frames[i].elapsedMs != b.frames[i].elapsedMs || a.frames[i].focused != b.frames[i].focused ||
            x.held() != y.held() || x.presses().size() != y.presses().size())
            return false;
        for (size_t p = 0; p < x.presses().size(); ++p)
            if (x.presses()[p].key != y.presses()[p].key || x.presses()[p].character != y.presses()[p].character)
                return false;
    }
    return true;
}

void checkReader(const std::vector<uint8_t>& bytes)
{
    Replay replay;
    try {
        replay = Replay::parse(bytes, fileName);
    } catch (const platform::Error& error) {
        FUZZ_CHECK(std::string(error.what()).rfind(fileName + ": ", 0) == 0);
        return;
    }
    FUZZ_CHECK(replay.version >= Replay::oldestVersion && replay.version <= Replay::formatVersion);
    FUZZ_CHECK(replay.encode() == bytes);
}

// Takes what it needs from the front of the bytes; zeros once they run out.
class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t u32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(byte()) << (8 * i);
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A frame per few bytes: a length, a handful of held keys and presses, and
// now and then the window without the focus.
Replay replayFrom(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    Replay replay;
    replay.seed = source.u32();
    replay.startTime = source.u32();
    while (!source.empty()) {
        ReplayFrame frame;
        frame.elapsedMs = source.u32() % (Replay::longestFrameMs + 1); // what a recording can hold
        const uint8_t shape = source.byte();
        frame.focused = (shape & 0x10) == 0;
        for (int held = shape & 7; held > 0; --held)
            frame.controls.setDown(static_cast<platform::Key>(source.byte() % Replay::keyCount), true);
        for (int presses = shape >> 5; presses > 0; --presses) {
            const auto key = static_cast<platform::Key>(source.byte() % Replay::keyCount);
            frame.controls.addPress(key, static_cast<int32_t>(source.u32()));
        }
        replay.frames.push_back(frame);
    }
    return replay;
}

void checkWriter(const Replay& replay)
{
    const std::vector<uint8_t> bytes = replay.encode();
    const Replay again = Replay::parse(bytes, fileName);
    FUZZ_CHECK(again.seed == replay.seed && again.startTime == replay.startTime);
    FUZZ_CHECK(sameFrames(again, replay));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    checkReader(bytes);
    if (size >= 4) {
        const uint32_t sealed = Replay::checksum(bytes.data(), size - 4);
        for (size_t i = 0; i < 4; ++i)
            bytes[size - 4 + i] = static_cast<uint8_t>(sealed >> (8 * i));
        checkReader(bytes);
    }
    checkWriter(replayFrom(data, size));
    return 0;
}
