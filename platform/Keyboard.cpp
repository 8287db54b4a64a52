/*
 * Keeps the held keys in two tables shared by the whole program, one for the keyboard and one for
 * the pads, so that a pad letting go of a key cannot release it on the keyboard. Marking a key
 * down calls no handler; press does that separately and leaves the tables alone. A handler stays
 * registered until its Connection is disconnected, overwritten or destroyed.
 */
#include "platform/Keyboard.h"

#include <SDL.h>
#include <array>
#include <map>

namespace platform {

namespace {

std::array<bool, static_cast<size_t>(Key::COUNT)> keyState{};
std::array<bool, static_cast<size_t>(Key::COUNT)> padKeyState{};
std::map<int, Keyboard::PressHandler> pressHandlers;
int nextHandlerId = 0;

} // namespace

Connection::Connection(Connection&& other) noexcept : disconnect_(std::move(other.disconnect_))
{
    // A moved-from std::function may still hold something, so it is cleared; otherwise both
    // objects could disconnect.
    other.disconnect_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        // The handler held so far is detached first, or nothing would be left to remove it.
        disconnect();
        disconnect_ = std::move(other.disconnect_);
        other.disconnect_ = nullptr;
    }
    return *this;
}

Connection::~Connection() { disconnect(); }

void Connection::disconnect()
{
    if (disconnect_) {
        // Emptied before the call, so a repeated or nested disconnect does nothing.
        auto run = std::move(disconnect_);
        disconnect_ = nullptr;
        run();
    }
}

bool Keyboard::isDown(Key key) { return keyState[static_cast<size_t>(key)] || padKeyState[static_cast<size_t>(key)]; }

bool Keyboard::isDownOnKeyboard(Key key) { return keyState[static_cast<size_t>(key)]; }

Connection Keyboard::onKeyPress(PressHandler handler)
{
    int id = nextHandlerId++;
    pressHandlers[id] = std::move(handler);
    return Connection([id] { pressHandlers.erase(id); });
}

void Keyboard::startTextInput()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void Keyboard::stopTextInput()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

void Keyboard::setDown(Key key, bool down) { keyState[static_cast<size_t>(key)] = down; }

void Keyboard::setPadDown(Key key, bool down) { padKeyState[static_cast<size_t>(key)] = down; }

void Keyboard::press(Key key, int character)
{
    // A handler may connect or disconnect handlers while it runs; work on a copy.
    auto handlers = pressHandlers;
    // Checking the live map skips a handler that an earlier one has just removed; one added
    // meanwhile waits for the next press.
    for (auto& [id, handler] : handlers)
        if (pressHandlers.count(id))
            handler(key, character);
}

void Keyboard::releaseAll()
{
    keyState.fill(false);
    padKeyState.fill(false);
}

} // namespace platform
