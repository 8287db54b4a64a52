/*
 * Opens a duel from either side and hands it out as a mode. Hosting listens on a port and builds a
 * DuelServer on that link; joining reads the typed address, connects, and only then builds a
 * DuelClient, which sends its join request at once. Both ways end in a DuelMode, which forwards to
 * the game inside its side. The link passes by ownership from step to step, so a failed join
 * leaves no screen behind.
 */
#include "duel/DuelEntry.h"

#include "duel/DuelClient.h"
#include "duel/DuelServer.h"
#include "duel/TcpLink.h"

namespace {

// The duel screen together with the side that owns it, so that leaving the
// screen also closes the connection (each side says Quit as it goes).
class DuelMode : public Mode {
public:
    explicit DuelMode(std::unique_ptr<DuelPeer> side) : side_(std::move(side)) {}

    // DuelGame::frame gives back nullptr every time, so the duel never names a following mode; it
    // ends through isRunning().
    std::unique_ptr<Mode> frame(const Frame& frame) override { return side_->game.frame(frame); }
    void draw(const view::Look& look) override { side_->game.draw(look); }
    bool isRunning() const override { return side_->game.isRunning(); }
    bool readsGameActions() const override { return side_->game.readsGameActions(); }
    DuelGame& game() { return side_->game; }

private:
    std::unique_ptr<DuelPeer> side_;
};

} // namespace

std::unique_ptr<Mode> hostDuel(const std::string& playerName, int fragLimit, uint32_t now)
{
    return hostDuelOn(listenForDuel(DuelGame::defaultPort), playerName, fragLimit, now);
}

std::unique_ptr<TcpLink> listenForDuel(uint16_t port)
{
    auto link = std::make_unique<TcpLink>();
    link->listen(port);
    return link;
}

std::unique_ptr<Mode> hostDuelOn(std::unique_ptr<DuelLink> link, const std::string& playerName, int fragLimit,
                                 uint32_t now)
{
    auto server = std::make_unique<DuelServer>(std::move(link), now);
    // Limit and name are in place before the first frame, which is when the side starts receiving.
    server->game.fragLimit = fragLimit;
    DuelGame::copyName(server->game.ownName, playerName);
    return std::make_unique<DuelMode>(std::move(server));
}

std::optional<JoinAddress> parseJoinAddress(const std::string& text)
{
    const size_t colon = text.find(':');
    // "box:4000" goes on to be split, while "box" and "::1" are taken whole as the host with the
    // default port.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        if (text.empty())
            return std::nullopt;
        return JoinAddress{text, DuelGame::defaultPort};
    }
    const std::string host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps std::stoi from overflowing: "99999" still parses and fails the
    // range test below, "00080" gives 80, and "000080" is turned down here.
    if (host.empty() || digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return JoinAddress{host, static_cast<uint16_t>(port)};
}

std::unique_ptr<Mode> joinDuel(const std::string& address, const std::string& playerName, uint32_t now,
                               std::shared_ptr<std::string> farewell)
{
    std::optional<JoinedLink> joined = connectToDuel(address);
    if (!joined)
        return nullptr;
    return joinDuelOn(std::move(joined->link), joined->host, playerName, now, std::move(farewell));
}

std::optional<JoinedLink> connectToDuel(const std::string& address)
{
    const auto where = parseJoinAddress(address);
    if (!where) {
        DuelGame::log("Could not connect to \"" + address + "\": not an address, or a port outside 1-65535\n");
        return std::nullopt;
    }
    JoinedLink joined;
    joined.link = std::make_unique<TcpLink>();
    const std::optional<DuelLink::PeerId> host = DuelClient::connect(*joined.link, where->host, where->port);
    if (!host)
        return std::nullopt;
    joined.host = *host;
    return joined;
}

std::unique_ptr<Mode> joinDuelOn(std::unique_ptr<DuelLink> link, DuelLink::PeerId host, const std::string& playerName,
                                 uint32_t now, std::shared_ptr<std::string> farewell)
{
    auto client = std::make_unique<DuelClient>(std::move(link), now);
    client->farewell = std::move(farewell);
    // Sets the peer as well as asking to join; until then onPacket would drop what the host sends.
    client->greet(host, playerName);
    return std::make_unique<DuelMode>(std::move(client));
}

DuelGame* duelGameOf(Mode* mode)
{
    // A null mode also gives nullptr. The game belongs to the mode, so the pointer is good only
    // while the mode lives.
    auto* duel = dynamic_cast<DuelMode*>(mode);
    return duel ? &duel->game() : nullptr;
}
