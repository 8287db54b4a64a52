/*
 * Writes and reads the hello and the frames as plain bytes. The append functions add to the end of
 * a buffer, so several messages can queue in one, and they leave size checks to the caller. The
 * parse functions look only at the start of the data and return the length to skip once a message
 * is complete. They reject a bad field as soon as it can be judged, and copy nothing.
 */
#include "platform/NetFrame.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace netframe {

namespace {

const uint8_t magic[] = {'K', 'V', 'N', 'S'};
constexpr size_t magicSize = sizeof(magic);
constexpr size_t helloHeaderSize = magicSize + 2; // magic, version, identifier length

void appendUint32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first, whatever the machine's own order: 300 becomes 44, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t readUint32(const uint8_t* data)
{
    // Each byte is widened before shifting, as a high byte shifted by 24 would not fit a signed
    // int.
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

} // namespace

// The name must leave room for its length byte, or this unsigned subtraction wraps round.
size_t maxPayloadSize(size_t channelLength) { return maxBodySize - 1 - channelLength; }

void appendHello(std::vector<uint8_t>& out, const std::string& applicationId)
{
    out.insert(out.end(), magic, magic + magicSize);
    out.push_back(version);
    // The length travels in one byte, so the identifier must not exceed 255 bytes.
    out.push_back(static_cast<uint8_t>(applicationId.size()));
    out.insert(out.end(), applicationId.begin(), applicationId.end());
}

void appendFrame(std::vector<uint8_t>& out, const std::string& channel, const uint8_t* payload, size_t size)
{
    // The length field does not count itself: a 4-byte name with 10 payload bytes gives 15, and
    // the frame takes 19.
    appendUint32(out, static_cast<uint32_t>(1 + channel.size() + size));
    out.push_back(static_cast<uint8_t>(channel.size()));
    out.insert(out.end(), channel.begin(), channel.end());
    out.insert(out.end(), payload, payload + size);
}

void appendKeepAlive(std::vector<uint8_t>& out) { appendFrame(out, std::string(), nullptr, 0); }

HelloResult parseHello(const uint8_t* data, size_t size, const std::string& applicationId)
{
    const HelloResult invalid{Parsed::Invalid, 0};
    // Only the bytes that have arrived are compared, so a partial match goes on to Incomplete.
    if (std::memcmp(data, magic, std::min(size, magicSize)) != 0)
        return invalid;
    if (size > magicSize && data[magicSize] != version)
        return invalid;
    if (size > magicSize + 1 && data[magicSize + 1] != applicationId.size())
        return invalid;
    size_t length = helloHeaderSize + applicationId.size();
    // With an 8-byte identifier the hello is 14 bytes long; when 9 have arrived, min(9, 14) - 6 =
    // 3 identifier bytes are compared.
    size_t idBytes = size > helloHeaderSize ? std::min(size, length) - helloHeaderSize : 0;
    if (idBytes > 0 && std::memcmp(data + helloHeaderSize, applicationId.data(), idBytes) != 0)
        return invalid;
    if (size < length)
        return {Parsed::Incomplete, 0};
    return {Parsed::Complete, length};
}

FrameResult parseFrame(const uint8_t* data, size_t size)
{
    FrameResult result{Parsed::Incomplete, 0, nullptr, 0, nullptr, 0};
    if (size < lengthFieldSize)
        return result;
    uint32_t bodySize = readUint32(data);
    // Even a keep-alive has a body of 1, its channel-length byte. Refusing 0 also keeps bodySize -
    // 1 below from wrapping.
    if (bodySize == 0 || bodySize > maxBodySize) {
        result.status = Parsed::Invalid;
        return result;
    }
    if (size <= lengthFieldSize)
        return result;
    size_t channelLength = data[lengthFieldSize];
    // A name that fills the rest of the body is allowed and leaves an empty payload.
    if (channelLength > bodySize - 1) {
        result.status = Parsed::Invalid;
        return result;
    }
    if (size < lengthFieldSize + bodySize)
        return result;
    result.status = Parsed::Complete;
    result.length = lengthFieldSize + bodySize;
    // Both pointers lead into the caller's buffer, so they must be used before its bytes are moved
    // or overwritten.
    result.channel = data + lengthFieldSize + 1;
    result.channelLength = channelLength;
    result.payload = result.channel + channelLength;
    result.payloadLength = bodySize - 1 - channelLength;
    return result;
}

} // namespace netframe
} // namespace platform
