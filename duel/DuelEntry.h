#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Mode.h"
#include "duel/DuelLink.h"

class DuelGame;
class TcpLink;

// The two ways into a duel, used by the network setup menu. Each gives the
// duel screen as a mode that owns its side of the connection; `now` is the
// clock at which it opens.

// Hosts a duel on the game's port. Throws platform::Error when the port
// cannot be opened.
std::unique_ptr<Mode> hostDuel(const std::string& playerName, int fragLimit, uint32_t now);

// Where to join: the address as typed, "host" or "host:port". Without a port
// the game's own is used; a text with more than one colon is an IPv6 address
// without a port.
struct JoinAddress {
    std::string host;
    uint16_t port;
};
// Nothing when the host is empty or the port is not a number from 1 to 65535.
std::optional<JoinAddress> parseJoinAddress(const std::string& text);

// Connects to the host at address (see parseJoinAddress) and waits for its
// greeting; nothing when no host of this game answered. Should another player
// later take this one's place, the reason is written into farewell.
std::unique_ptr<Mode> joinDuel(const std::string& address, const std::string& playerName, uint32_t now,
                               std::shared_ptr<std::string> farewell = nullptr);

// The same two ways in, taken a step at a time, for a caller that puts a link
// of its own between a side and its TCP link (a recording's) or gives the
// side a link that stands in for TCP altogether (a replay's).

// A TCP link listening for a duel on the port (0: any free one). Throws
// platform::Error when the port cannot be opened.
std::unique_ptr<TcpLink> listenForDuel(uint16_t port);
// The host's side on the link.
std::unique_ptr<Mode> hostDuelOn(std::unique_ptr<DuelLink> link, const std::string& playerName, int fragLimit,
                                 uint32_t now);

// A TCP link whose join reached a host, and the host's peer id on it.
struct JoinedLink {
    std::unique_ptr<TcpLink> link;
    DuelLink::PeerId host = DuelLink::nobody;
};
// Connects to the host at address (see parseJoinAddress) and waits for its
// greeting; nothing when no host of this game answered, said on the console
// as joinDuel says it.
std::optional<JoinedLink> connectToDuel(const std::string& address);
// The joining side on a link whose join reached `host`; it asks to join at once.
std::unique_ptr<Mode> joinDuelOn(std::unique_ptr<DuelLink> link, DuelLink::PeerId host, const std::string& playerName,
                                 uint32_t now, std::shared_ptr<std::string> farewell = nullptr);

// The duel screen inside a mode that hostDuel or joinDuel gave, with its side
// (DuelGame::side); nothing for any other mode. What the menu handed on (the
// names, the frag limit) can be read back from it.
DuelGame* duelGameOf(Mode* mode);
