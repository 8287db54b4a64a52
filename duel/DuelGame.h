#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "duel/Messages.h"
#include "duel/NetShip.h"
#include "game/SinglePlayerGame.h"
#include "platform/NetComputer.h"

class DuelClient;
class DuelServer;

// The duel screen, the same on both sides: the local ship, the asteroid field,
// the other player's ship, both names and frag counts. It runs the round
// states and the frame loop, draws the arena with a scoreboard and handles the
// duel's keys; everything the network decides goes through the object that
// owns it, a DuelServer on the host or a DuelClient on the joining side (the
// one of `server` and `client` that is set). It also holds the few pieces of
// message handling that both sides share.
class DuelGame : public SinglePlayerGame {
public:
    // The one state the duel adds to those of the single-player session.
    static constexpr int Waiting = 7;
    static constexpr uint16_t defaultPort = 16777;
    static constexpr const char* applicationId = "a";
    static constexpr const char* channel = "Game";
    static constexpr int nameSize = 32;
    // More of the other player's bullets than this are dropped: a real ship
    // runs out of ammunition long before, so only a flood gets there.
    static constexpr int maxOpponentBullets = 200;

    explicit DuelGame(uint32_t startTime);
    ~DuelGame() override;

    // One frame of the duel (runFrame); it ends on Enter where the state
    // allows it.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    bool wantsText() const override { return false; }
    void draw() override;
    void newLevel() override;
    void bulletFired(Bullet& bullet) override;
    void handleKeys(const Frame& frame) override;

    // Everything one frame does: the owner's share, the rounds, the ships and
    // the keys; tests drive it with hand-made frames.
    void runFrame(const Frame& frame);
    void roundBeginning();
    void go();
    void drawScoreboard();

    // Sends one message image to the other side on the game's channel.
    void sendToPeer(const std::vector<uint8_t>& image) const;
    duel::ShipState ownShipState() const;
    static duel::BulletFired describeBullet(const Bullet& bullet);
    // The other side's reports; values that no real peer sends are dropped.
    void applyOpponentState(const duel::ShipState& state);
    void addOpponentBullet(const duel::BulletFired& message);
    // The other side has left (a Quit or a lost connection).
    void showPeerGone(const char* text);

    // False for NaN, infinities and magnitudes no game value reaches, which
    // would otherwise spread into positions through the next update.
    static bool plausible(std::initializer_list<float> values);
    // How hard an asteroid of a size class throws a ship that rams it.
    static int asteroidPush(int sizeClass);
    static void copyName(char (&field)[nameSize], const std::string& name);
    // Console lines appear at once, also when the console is a file.
    static void log(const std::string& line);

    bool connected = false;
    int32_t ownFrags = 0;
    int32_t opponentFrags = 0;
    int32_t fragLimit = 10;
    float sendTimer = 0.0f;
    float hostRespawnTime = 0.0f;
    float joinerRespawnTime = 0.0f;
    char ownName[nameSize] = {};
    char opponentName[nameSize] = {};
    NetShip opponent;
    platform::NetComputer peer;
    DuelClient* client = nullptr;
    DuelServer* server = nullptr;
    bool enterSeenUp = false; // Enter has been up since the screen started

private:
    void advanceState(float dt);
    void advanceIntro(float dt);
};
