#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The session layer's wire format (docs/network.md gives it byte by byte): a
// hello that each side sends first, then length-prefixed frames that carry a
// channel name and the payload bytes. Pure functions over byte buffers, so the
// format can be tested and fuzzed without a socket.
namespace netframe {

// A frame body is the channel-length byte, the channel name and the payload.
constexpr size_t lengthFieldSize = 4;
constexpr size_t maxBodySize = 4096;
constexpr size_t maxFrameSize = lengthFieldSize + maxBodySize;
constexpr size_t maxNameLength = 255;
constexpr uint8_t version = 1;

// The largest payload one frame can carry on a channel with a name this long.
size_t maxPayloadSize(size_t channelLength);

void appendHello(std::vector<uint8_t>& out, const std::string& applicationId);
void appendFrame(std::vector<uint8_t>& out, const std::string& channel, const uint8_t* payload, size_t size);
// A frame with an empty channel name and no payload: it only shows that the
// sender is still there.
void appendKeepAlive(std::vector<uint8_t>& out);

enum class Parsed { Incomplete, Complete, Invalid };

// Checks a hello at the start of data. A wrong byte makes it Invalid as soon as
// it has arrived, so a stranger is turned away without waiting for more.
struct HelloResult {
    Parsed status;
    size_t length; // bytes the hello occupies, when Complete
};
HelloResult parseHello(const uint8_t* data, size_t size, const std::string& applicationId);

// Finds one frame at the start of data. A length over the limit is Invalid as
// soon as the length field has arrived.
struct FrameResult {
    Parsed status;
    size_t length; // bytes the frame occupies, when Complete
    const uint8_t* channel;
    size_t channelLength; // 0: a frame of the session layer itself, never delivered
    const uint8_t* payload;
    size_t payloadLength;
};
FrameResult parseFrame(const uint8_t* data, size_t size);

} // namespace netframe

} // namespace platform
