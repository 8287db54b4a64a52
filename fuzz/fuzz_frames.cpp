// Feeds any byte stream to the session layer's hello and frame parsers, as a
// peer would send it after connecting. The first input byte gives the length
// of the application identifier that the receiver expects, the next bytes are
// that identifier, and the rest is the received stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/NetFrame.h"

using namespace platform::netframe;

namespace {

// The receiver's verdict must follow from comparing the bytes that arrived
// with its own hello, and from nothing else.
size_t checkHello(const uint8_t* data, size_t size, const std::string& applicationId)
{
    std::vector<uint8_t> own;
    appendHello(own, applicationId);
    const size_t compared = std::min(size, own.size());
    const bool agrees = std::memcmp(data, own.data(), compared) == 0;

    HelloResult hello = parseHello(data, size, applicationId);
    if (!agrees) {
        FUZZ_CHECK(hello.status == Parsed::Invalid);
        return 0;
    }
    FUZZ_CHECK(hello.status == (size < own.size() ? Parsed::Incomplete : Parsed::Complete));
    if (hello.status != Parsed::Complete)
        return 0;
    FUZZ_CHECK(hello.length == own.size());
    return hello.length;
}

// A complete frame lies inside the bytes received, its parts fill it exactly,
// the sender's encoder gives back the same bytes, and one byte less is not
// yet a frame.
void checkComplete(const FrameResult& frame, const uint8_t* data, size_t size)
{
    FUZZ_CHECK(frame.length <= size && frame.length <= maxFrameSize);
    FUZZ_CHECK(frame.channel == data + lengthFieldSize + 1);
    FUZZ_CHECK(frame.payload == frame.channel + frame.channelLength);
    FUZZ_CHECK(lengthFieldSize + 1 + frame.channelLength + frame.payloadLength == frame.length);
    FUZZ_CHECK(frame.payloadLength <= maxPayloadSize(frame.channelLength));

    std::vector<uint8_t> again;
    appendFrame(again, std::string(reinterpret_cast<const char*>(frame.channel), frame.channelLength), frame.payload,
                frame.payloadLength);
    FUZZ_CHECK(again.size() == frame.length && std::equal(again.begin(), again.end(), data));

    FUZZ_CHECK(parseFrame(data, frame.length - 1).status == Parsed::Incomplete);
}

// Walks the frames back to back, as the receiver does, until one is not whole.
void checkFrames(const uint8_t* data, size_t size)
{
    size_t offset = 0;
    while (offset <= size) {
        FrameResult frame = parseFrame(data + offset, size - offset);
        if (frame.status != Parsed::Complete)
            return;
        checkComplete(frame, data + offset, size - offset);
        offset += frame.length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t idLength = std::min<size_t>(data[0], size - 1);
    const std::string applicationId(reinterpret_cast<const char*>(data + 1), idLength);
    const uint8_t* stream = data + 1 + idLength;
    const size_t streamSize = size - 1 - idLength;

    const size_t helloLength = checkHello(stream, streamSize, applicationId);
    checkFrames(stream + helloLength, streamSize - helloLength);
    // Frames sent in place of the hello must parse just as safely.
    if (helloLength > 0)
        checkFrames(stream, streamSize);
    return 0;
}
