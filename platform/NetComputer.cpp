/*
 * Sends packets over a connection without keeping it alive, since the handle holds only a weak
 * pointer. The sizes are checked before the link is looked up, so a bad packet throws even when
 * the connection is gone.
 */
#include "platform/NetComputer.h"

#include "platform/Error.h"
#include "platform/NetFrame.h"
#include "platform/NetLink.h"

namespace platform {

// The id is copied so that handles still compare correctly after the link has been destroyed.
NetComputer::NetComputer(const std::shared_ptr<NetLink>& link) : link_(link), id_(link->id()) {}

void NetComputer::send(const std::string& channel, const std::vector<uint8_t>& payload) const
{
    if (channel.empty() || channel.size() > netframe::maxNameLength)
        throw Error("Packet channel name \"" + channel + "\" must be 1 to " + std::to_string(netframe::maxNameLength) +
                    " bytes long");
    // The name shares the frame body: a 5-byte name leaves 4096 - 1 - 5 = 4090 bytes.
    if (payload.size() > netframe::maxPayloadSize(channel.size()))
        throw Error("Packet of " + std::to_string(payload.size()) + " bytes on channel \"" + channel +
                    "\" is larger than the limit of " + std::to_string(netframe::maxPayloadSize(channel.size())) +
                    " bytes");
    if (auto link = link_.lock())
        link->send(channel, payload.data(), payload.size());
}

bool NetComputer::isConnected() const
{
    auto link = link_.lock();
    return link && link->isOpen();
}

} // namespace platform
