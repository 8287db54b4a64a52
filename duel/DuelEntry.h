#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Mode.h"

// The two ways into a duel, used by the network setup menu. Each gives the
// duel screen as a mode that owns its side of the connection; `now` is the
// clock at which it opens.

// Hosts a duel on the game's port. Throws platform::Error when the port
// cannot be opened.
std::unique_ptr<Mode> hostDuel(const std::string& playerName, int fragLimit, uint32_t now);

// Connects to the host at address; nothing when no connection could be made.
std::unique_ptr<Mode> joinDuel(const std::string& address, const std::string& playerName, uint32_t now);
