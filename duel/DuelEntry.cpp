#include "duel/DuelEntry.h"

#include "duel/DuelClient.h"
#include "duel/DuelServer.h"

namespace {

// The duel screen together with the side that owns it, so that leaving the
// screen also closes the connection (each side says Quit as it goes).
class DuelMode : public Mode {
public:
    explicit DuelMode(std::unique_ptr<DuelPeer> side) : side_(std::move(side)) {}

    std::unique_ptr<Mode> frame(const Frame& frame) override { return side_->game.frame(frame); }
    void draw() override { side_->game.draw(); }
    bool isRunning() const override { return side_->game.isRunning(); }

private:
    std::unique_ptr<DuelPeer> side_;
};

} // namespace

std::unique_ptr<Mode> hostDuel(const std::string& playerName, int fragLimit, uint32_t now)
{
    auto server = std::make_unique<DuelServer>(DuelGame::defaultPort, now);
    server->game.fragLimit = fragLimit;
    DuelGame::copyName(server->game.ownName, playerName);
    return std::make_unique<DuelMode>(std::move(server));
}

std::unique_ptr<Mode> joinDuel(const std::string& address, const std::string& playerName, uint32_t now)
{
    auto client = std::make_unique<DuelClient>(now);
    if (!client->join(address, playerName))
        return nullptr;
    return std::make_unique<DuelMode>(std::move(client));
}
