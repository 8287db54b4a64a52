#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Countdowns.h"
#include "core/Mode.h"
#include "core/ScreenMessage.h"
#include "core/ShipCommand.h"
#include "core/TimedKey.h"
#include "duel/ComputerPilot.h"
#include "duel/DuelLink.h"
#include "duel/NetShip.h"
#include "game/GameStates.h"
#include "game/ViewToggles.h"
#include "platform/Font.h"
#include "world/AsteroidCollection.h"
#include "world/FireListener.h"
#include "world/Ship.h"

class DuelPeer;

// The duel screen, the same on both sides: the local ship, the asteroid field,
// the other player's ship, both names and frag counts. It runs the round
// states, draws the arena with a scoreboard and handles the duel's keys;
// everything the network decides goes through the side that owns it, the host
// (DuelServer) or the joining side (DuelClient).
class DuelGame : public Mode, public FireListener {
public:
    static constexpr uint16_t defaultPort = 16777;
    static constexpr const char* applicationId = "a";
    static constexpr const char* channel = "Game";
    static constexpr int nameSize = 32;
    // The frags that win a match: what the setup menu and the command line offer.
    static constexpr int minFragLimit = 1;
    static constexpr int maxFragLimit = 30;
    static constexpr int defaultFragLimit = 10;
    // More of the other player's bullets than this are dropped: a real ship
    // runs out of ammunition long before, so only a flood gets there.
    static constexpr int maxOpponentBullets = 200;
    // The same for the asteroids a host sends: a real round never has more
    // than its three big ones and their pieces (at most 24 small ones) at once.
    static constexpr int maxReceivedAsteroids = 100;
    // Lines that a peer's messages make, of one kind, shown in a second; the
    // rest are counted and summed up in one line.
    static constexpr int repeatedLinesPerSecond = 10;

    // With `console`, the duel's lines go to the console as it plays.
    explicit DuelGame(uint32_t startTime, bool console = true);
    ~DuelGame() override;
    DuelGame(const DuelGame&) = delete;
    DuelGame& operator=(const DuelGame&) = delete;

    // One frame of the duel (runFrame); it ends on Enter where the state
    // allows it.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    bool isRunning() const override { return running; }
    // The local ship steers with the player's bound keys, as in a game alone.
    bool readsGameActions() const override { return true; }
    void draw(const view::Look& look) override;
    void bulletFired(Bullet& bullet) override;
    void handleKeys(const Frame& frame);

    // Everything one frame does: what the link brought, the side's share,
    // the rounds, the ships and the keys; tests drive it with hand-made
    // frames. The local ship obeys the command, which the frame's bound keys
    // give unless another is named (a second player's keys, a pilot's).
    void runFrame(const Frame& frame);
    void runFrame(const Frame& frame, const ShipCommand& command);
    void roundBeginning();
    void go();
    void drawScoreboard(const platform::Font& font);
    // What a pilot of the local ship sees on this screen: the ship, the other
    // ship as last reported, the live asteroids and the other side's bullets.
    PilotView pilotView();
    // A digest of this screen as it stands: the round, the frags, whether a
    // peer is there, both ships as this side has them and its asteroids;
    // what a replay of one side of a network duel is held to.
    uint64_t stateHash();

    // Sends one message image to the other side on the game's channel.
    void sendToPeer(const std::vector<uint8_t>& image) const;
    // The other side has left (a Quit or a lost connection).
    void showPeerGone(const char* text);

    // False for NaN, infinities and magnitudes no game value reaches, which
    // would otherwise spread into positions through the next update.
    static bool plausible(std::initializer_list<float> values);
    static void copyName(char (&field)[nameSize], const std::string& name);
    // Console lines appear at once, also when the console is a file.
    static void log(const std::string& line);
    // A line of the match, for a duel with a console.
    void say(const std::string& line) const;
    // A line that a peer can make the game write again and again (each
    // asteroid, each death): at most repeatedLinesPerSecond of a kind per
    // second of the frame clock, then one line saying how many were left out.
    void logRepeatable(const std::string& kind, const std::string& line);

    GameState state = GameState::Waiting;
    bool running = true;
    bool connected = false;
    int32_t level = 1; // the split speeds of level 1
    int32_t ownFrags = 0;
    int32_t opponentFrags = 0;
    int32_t fragLimit = defaultFragLimit;
    float introTime = introSeconds;
    float sendTimer = 0.0f;
    float hostRespawnTime = 0.0f;
    float joinerRespawnTime = 0.0f;
    uint32_t clock; // of the latest frame
    char ownName[nameSize] = {};
    char opponentName[nameSize] = {};
    ScreenMessage message;
    ViewToggles view; // the backdrop without its large images: a duel shows the stars only
    TimedKey restartKey;
    Ship ship;
    AsteroidCollection asteroids;
    NetShip opponent;
    DuelLink::PeerId peer = DuelLink::nobody;
    DuelPeer* side = nullptr; // the host or the joining side that owns this screen
    bool enterSeenUp = false; // Enter has been up since the screen started
    // False for the side of a duel inside one process that nobody looks at:
    // it makes no sound and leaves the star field to the side on screen.
    bool shown = true;
    // Flies the local ship in place of the player's keys when set.
    std::optional<ComputerPilot> autopilot;
    const bool console;

private:
    struct LineBudget {
        bool counting = false;
        uint32_t since = 0;
        int shown = 0;
        long leftOut = 0;
    };
    void reportLeftOutLines(bool onlyPastTheirSecond);

    std::map<std::string, LineBudget> lineBudgets;
    void advanceState(float dt);
    void advanceBackground(float dt) const;
    void advanceIntro(float dt);
    void flyShips(float dt);
};
