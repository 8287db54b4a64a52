#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>

#include "duel/DuelPeer.h"
#include "duel/TcpLink.h"
#include "platform/NetSession.h"
#include "support/Polling.h"

namespace testing_support {

// The TCP session under a side's link, and the connection its peer id names.
inline platform::NetSession& sessionOf(DuelPeer& side) { return dynamic_cast<TcpLink&>(*side.link).session(); }

inline platform::NetComputer peerOf(DuelPeer& side)
{
    return dynamic_cast<TcpLink&>(*side.link).computer(side.game.peer);
}

// Runs the sockets and hands each side what its link brought, as its next
// frame would, until `done` holds or the limit has passed.
inline bool deliverUntil(std::initializer_list<DuelPeer*> sides, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    return pollUntil(
        [&] {
            for (DuelPeer* side : sides)
                if (side)
                    side->receive();
            return done();
        },
        limit);
}

} // namespace testing_support
