#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/LiveInput.h"
#include "core/Bindings.h"
#include "core/GameRandom.h"
#include "duel/ComputerDuel.h"
#include "duel/LocalDuel.h"

using platform::Key;
using Skill = ComputerPilot::Skill;

namespace {

// The default frag limit of the setup menu.
constexpr int menuFragLimit = 10;

} // namespace

TEST(ComputerDuel, TheSameSeedGivesTheSameDuelAndAnotherSeedAnother)
{
    const ComputerDuelResult first = playComputerDuel(Skill::Normal, Skill::Hard, 21, 3);
    const ComputerDuelResult again = playComputerDuel(Skill::Normal, Skill::Hard, 21, 3);
    const ComputerDuelResult other = playComputerDuel(Skill::Normal, Skill::Hard, 22, 3);
    EXPECT_TRUE(first.won);
    EXPECT_EQ(first.line(), again.line());
    EXPECT_NE(first.line(), other.line());
    EXPECT_EQ(first.line().rfind("result ", 0), 0u) << first.line();
}

// Clearly: every match, on whichever side of the link the hard pilot sits.
TEST(ComputerDuel, HardBeatsEasyOnEverySeedFromEitherSide)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const ComputerDuelResult hostHard = playComputerDuel(Skill::Hard, Skill::Easy, seed, 5);
        EXPECT_TRUE(hostHard.won && hostHard.firstFrags == 5) << "seed " << seed << ": " << hostHard.line();
        const ComputerDuelResult joinerHard = playComputerDuel(Skill::Easy, Skill::Hard, seed, 5);
        EXPECT_TRUE(joinerHard.won && joinerHard.secondFrags == 5) << "seed " << seed << ": " << joinerHard.line();
    }
}

// Even: every match is close (the loser within two frags of the limit) and
// each side wins some; and every match reaches the limit inside five minutes
// of play.
TEST(ComputerDuel, NormalAgainstNormalIsCloseAndReachesTheLimitWithinFiveMinutes)
{
    int firstWins = 0;
    int secondWins = 0;
    for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        const ComputerDuelResult result = playComputerDuel(Skill::Normal, Skill::Normal, seed, menuFragLimit, 300.0);
        EXPECT_TRUE(result.won) << "seed " << seed << ": " << result.line();
        EXPECT_LE(result.seconds, 300.0) << result.line();
        EXPECT_GE(std::min(result.firstFrags, result.secondFrags), menuFragLimit - 2) << result.line();
        firstWins += result.firstFrags == menuFragLimit;
        secondWins += result.secondFrags == menuFragLimit;
    }
    EXPECT_GE(firstWins, 1);
    EXPECT_GE(secondWins, 1);
}

// "Computer (normal)" is longer than a name on the wire; inside one process
// both screens still show each name whole, on the scoreboard and in the
// winner's line, with an idle player at the keys or with two pilots.
TEST(ComputerDuel, ADuelInsideOneProcessShowsEveryNameWhole)
{
    const struct {
        LocalDuel::Flier host;
        LocalDuel::Flier joiner;
    } cases[] = {
        {LocalDuel::player("AsteroidsPlayer"), LocalDuel::computer(Skill::Normal, "Computer (normal)")},
        {LocalDuel::computer(Skill::Normal, "Computer (normal)"), LocalDuel::computer(Skill::Hard, "Computer (hard)")},
        {LocalDuel::computer(Skill::Hard, "Computer (hard)"), LocalDuel::computer(Skill::Normal, "Computer (normal)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.name + " against " + c.joiner.name);
        gameRandom::seed(5);
        LocalDuel duel(c.host, c.joiner, 1, 5, 0);
        uint32_t now = 0;
        while (!duel.over() && now < 600000) {
            now += Frame::nominalMs;
            duel.frame(Frame::at(now, Frame::nominalMs, Controls{}));
        }
        ASSERT_TRUE(duel.over());
        EXPECT_EQ(std::string(duel.shown().opponentName), c.joiner.name);
        EXPECT_EQ(std::string(duel.unseen().opponentName), c.host.name);
        const std::string& winner = duel.shown().ownFrags == 1 ? c.host.name : c.joiner.name;
        EXPECT_EQ(duel.shown().message.text(), winner + " wins!\nPress R to restart\nPress Enter to quit");
    }
}

namespace {

// Where a ship points and how it moves, as a player sees it.
struct ShipSeen {
    float angle;
    float speed;
    int bullets;
};

ShipSeen seen(const Ship& ship) { return {ship.angle, ship.velocity.magnitude, ship.bullets.count()}; }

// How one ship changed: -1 turned left, 1 right, 0 not at all; and whether
// it sped up and fired.
struct Change {
    int turn;
    bool thrust;
    bool fire;

    bool operator==(const Change& other) const
    {
        return turn == other.turn && thrust == other.thrust && fire == other.fire;
    }
};

void PrintTo(const Change& c, std::ostream* os)
{
    *os << "turn " << c.turn << (c.thrust ? ", thrust" : "") << (c.fire ? ", fire" : "");
}

Change changeOf(const ShipSeen& before, const ShipSeen& after)
{
    return {after.angle < before.angle   ? -1
            : after.angle > before.angle ? 1
                                         : 0,
            after.speed > before.speed, after.bullets > before.bullets};
}

} // namespace

// Two players at one keyboard: the keys of each, held alone or beside the
// other's, fly that player's ship and never the other one. The frames are
// the keyboard's keys under the default bindings, as the frame loop hands
// them to the duel.
TEST(LocalDuel, EachPlayersKeysFlyOnlyTheirOwnShip)
{
    const Change still{0, false, false};
    const struct {
        const char* what;
        std::vector<Key> held;
        Change host;
        Change joiner;
    } cases[] = {
        {"nothing", {}, still, still},
        {"Left", {Key::Left}, {-1, false, false}, still},
        {"Right", {Key::Right}, {1, false, false}, still},
        {"Up", {Key::Up}, {0, true, false}, still},
        {"Space", {Key::Space}, {0, false, true}, still},
        {"Z", {Key::Z}, still, {-1, false, false}},
        {"C", {Key::C}, still, {1, false, false}},
        {"S", {Key::S}, still, {0, true, false}},
        {"Tab", {Key::Tab}, still, {0, false, true}},
        {"Left and C", {Key::Left, Key::C}, {-1, false, false}, {1, false, false}},
        {"Right, Up and Space with Z, S and Tab",
         {Key::Right, Key::Up, Key::Space, Key::Z, Key::S, Key::Tab},
         {1, true, true},
         {-1, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gameRandom::seed(41);
        LocalDuel duel(LocalDuel::player("One"), LocalDuel::secondPlayer("Two"), menuFragLimit, 41, 0);
        uint32_t now = 0;
        const auto step = [&](const Controls& controls) {
            now += Frame::nominalMs;
            duel.frame(Frame::at(now, Frame::nominalMs, controls));
        };
        for (int frame = 0;
             frame < 2000 && !(duel.shown().state == GameState::Playing && duel.unseen().state == GameState::Playing);
             ++frame)
            step(Controls{});
        ASSERT_EQ(duel.shown().state, GameState::Playing);
        ASSERT_EQ(duel.unseen().state, GameState::Playing);

        Controls::KeySet keyboard;
        for (Key key : c.held)
            keyboard[static_cast<size_t>(key)] = true;
        const Controls controls = LiveInput::gameControls(Bindings{}, keyboard, {}, {}, {});
        const ShipSeen hostBefore = seen(duel.shown().ship);
        const ShipSeen joinerBefore = seen(duel.unseen().ship);
        for (int frame = 0; frame < 30; ++frame)
            step(controls);
        EXPECT_EQ(changeOf(hostBefore, seen(duel.shown().ship)), c.host) << "the host's ship";
        EXPECT_EQ(changeOf(joinerBefore, seen(duel.unseen().ship)), c.joiner) << "the joining ship";
    }
}
