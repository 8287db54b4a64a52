#include "duel/DuelGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

#include "core/Arena.h"
#include "core/Bindings.h"
#include "core/Countdowns.h"
#include "core/SoundEvents.h"
#include "core/StateDigest.h"
#include "core/Text.h"
#include "duel/DuelPeer.h"
#include "game/Hud.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "view/Look.h"
#include "view/WorldViews.h"

using platform::Key;

namespace {

// Far beyond any position, speed or angle of a real game, far below overflow.
constexpr float largestPlausible = 1.0e7f;

} // namespace

DuelGame::DuelGame(uint32_t startTime, bool console)
    : clock(startTime),
      view(startTime, false),
      restartKey(Key::R, 300, startTime),
      ship(startTime),
      console(console)
{
    say("Starting Netgame\n");
    message.x = screenWidth / 2;
    message.y = screenHeight / 2;
    message.setText("Waiting for other players.");
    message.persistent = true;
    ship.fireListener = this;
    ship.respawn();
    opponent.respawn();
}

// The thrust loop would outlast the screen.
DuelGame::~DuelGame() { sounds::stopLoops(); }

std::unique_ptr<Mode> DuelGame::frame(const Frame& frame)
{
    runFrame(frame);
    return nullptr;
}

void DuelGame::runFrame(const Frame& frame)
{
    runFrame(frame, autopilot ? autopilot->decide(pilotView(), frame.dt) : commandFrom(frame.controls));
}

void DuelGame::runFrame(const Frame& frame, const ShipCommand& command)
{
    std::optional<sounds::Hush> hush;
    if (!shown)
        hush.emplace();
    // What arrived came before this frame, and is handled on the clock it
    // arrived under.
    if (side)
        side->receive();
    const float dt = frame.dt;
    clock = frame.now;
    reportLeftOutLines(true);
    ship.steer(command, frame.now);
    message.update(dt);
    if (side)
        side->tick(dt);
    // The side's tick has added dt too, so the timer runs at twice the clock.
    sendTimer += dt;
    advanceState(dt);
    sounds::loop(platform::Sound::Thrust, ship.thrusting && ship.alive);
    sounds::playMusic(platform::Music::Duel);
    handleKeys(frame);
}

// The asteroids move only during play, the ships also after the match, when
// only their explosions are left to play out.
void DuelGame::advanceState(float dt)
{
    switch (state) {
    case GameState::LevelIntro:
        advanceIntro(dt);
        break;
    case GameState::Playing:
        asteroids.update(dt);
        flyShips(dt);
        break;
    case GameState::GameOver:
        advanceBackground(dt);
        flyShips(dt);
        break;
    default:
        advanceBackground(dt);
        break;
    }
}

// Under what the state allows as they fly, which the side's tick may have
// changed since the frame began.
void DuelGame::flyShips(float dt)
{
    const ShipPermissions allowed = shipPermissionsIn(state);
    ship.fly(dt, allowed);
    opponent.fly(dt, allowed);
}

// A round begun while a countdown runs finishes that countdown, so the
// countdown is reset only here.
void DuelGame::advanceIntro(float dt)
{
    advanceBackground(dt);
    introTime -= dt;
    if (introTime < 0.0f) {
        state = GameState::Playing;
        introTime = introSeconds;
        if (side)
            side->countdownOver();
    }
}

void DuelGame::advanceBackground(float dt) const
{
    if (shown)
        AsteroidCollection::advanceBackground(dt);
}

void DuelGame::draw(const view::Look& look)
{
    const platform::Font& font = look.font;
    render::clear();
    std::string text = "Korvane\n2 Player Duel\n";
    if (view.showFps)
        text += "FPS: ";
    view.countFrame(clock);
    if (view.showFps)
        text = formatNumber(text, view.fps);
    const view::WorldPictures& pictures = look.pictures;
    const view::ViewFlags& flags = view.flags;
    view::drawAsteroids(asteroids, pictures, flags);
    if (connected) {
        ship.holdShieldGlow();
        view::drawShip(ship, pictures, flags);
        hud::drawGauges(ship.shields, ship.ammo, pictures, font);
        opponent.draw(pictures, flags);
    }
    // The status lines, the scores and the message go over everything that flies.
    render::printLeft(font, 6, 6, text, 1);
    if (connected)
        drawScoreboard(font);
    render::drawMessage(message, font);
}

// The local player's line always comes first.
void DuelGame::drawScoreboard(const platform::Font& font)
{
    const std::string text = formatNumber(std::string(ownName) + ": ", ownFrags) + "\n" +
                             formatNumber(std::string(opponentName) + ": ", opponentFrags);
    render::printRight(font, 1018, 6, text, 1);
}

PilotView DuelGame::pilotView()
{
    PilotView view;
    view.own = {ship.x, ship.y, ship.velocity, ship.angle, ship.rotationSpeed, ship.alive, ship.ammo};
    view.other = {opponent.x, opponent.y, opponent.velocity, opponent.angle, opponent.alive && connected};
    for (Asteroid& asteroid : asteroids.asteroids)
        if (!asteroid.isDead())
            view.asteroids.push_back({asteroid.x, asteroid.y, asteroid.velocity, asteroid.collision.radius});
    for (Bullet& bullet : opponent.bullets)
        if (!bullet.isDead())
            view.bullets.push_back({bullet.x, bullet.y, bullet.velocity});
    return view;
}

uint64_t DuelGame::stateHash()
{
    StateDigest digest;
    digest.add(static_cast<int32_t>(state)).add(ownFrags).add(opponentFrags).add(connected).add(peer);
    digest.addBody(ship).add(ship.alive).add(ship.shields).add(ship.ammo);
    digest.addBody(opponent).add(opponent.alive).add(opponent.shields);
    for (Asteroid& asteroid : asteroids.asteroids)
        digest.addBody(asteroid).add(asteroid.id).add(asteroid.sizeClass).add(asteroid.isDead());
    return digest.value();
}

void DuelGame::bulletFired(Bullet& bullet)
{
    if (side)
        side->announceBullet(bullet);
}

// Pause has no meaning in a duel, so its key is not read.
void DuelGame::handleKeys(const Frame& frame)
{
    view.handleKeys(frame);
    if (restartKey.fire(frame) && side)
        side->restartMatch();
    // The Enter that chose the duel in the menu can still be held when the
    // screen starts (joining takes only a moment), and would leave at once
    // while waiting for the host; so Enter counts once it has been up.
    const bool enterDown = frame.controls.isDown(Key::Enter);
    const bool mayLeave = state == GameState::GameOver || (side && !side->isHost() && state == GameState::Waiting);
    if (mayLeave && enterDown && enterSeenUp)
        running = false;
    if (!enterDown)
        enterSeenUp = true;
}

void DuelGame::roundBeginning()
{
    state = GameState::LevelIntro;
    message.setText("Round Beginning");
    message.persistent = true;
    ownFrags = opponentFrags = 0;
}

void DuelGame::go()
{
    state = GameState::Playing;
    message.setText("Go!");
    message.timeLeft = 1.5f;
}

void DuelGame::sendToPeer(const std::vector<uint8_t>& image) const
{
    if (side)
        side->link->send(peer, image);
}

void DuelGame::showPeerGone(const char* text)
{
    connected = false;
    state = GameState::Waiting;
    message.setText(text);
    message.persistent = true;
}

bool DuelGame::plausible(std::initializer_list<float> values)
{
    for (float value : values)
        if (!std::isfinite(value) || std::fabs(value) > largestPlausible)
            return false;
    return true;
}

// Names are cut to fit and always end with a terminator.
void DuelGame::copyName(char (&field)[nameSize], const std::string& name)
{
    const size_t length = std::min(name.size(), static_cast<size_t>(nameSize - 1));
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

void DuelGame::log(const std::string& line) { std::cout << line << std::flush; }

void DuelGame::say(const std::string& line) const
{
    if (console)
        log(line);
}

void DuelGame::logRepeatable(const std::string& kind, const std::string& line)
{
    reportLeftOutLines(true);
    LineBudget& budget = lineBudgets[kind];
    if (!budget.counting)
        budget = LineBudget{true, clock, 0, 0};
    if (budget.shown < repeatedLinesPerSecond) {
        ++budget.shown;
        say(line);
    } else {
        ++budget.leftOut;
    }
}

// A kind's second is over once the frame clock has moved a second past its
// first line; the next line of that kind starts another.
void DuelGame::reportLeftOutLines(bool onlyPastTheirSecond)
{
    for (auto& [kind, budget] : lineBudgets) {
        if (!budget.counting || (onlyPastTheirSecond && clock - budget.since < 1000))
            continue;
        if (budget.leftOut > 0)
            say("(" + std::to_string(budget.leftOut) + " more \"" + kind + "\" lines left out)\n");
        budget = LineBudget{};
    }
}
