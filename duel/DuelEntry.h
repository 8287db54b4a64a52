#pragma once

#include <string>

// The two ways into a duel, used by the network setup menu.

// Hosts a duel on the game's port and runs the duel screen until the player
// leaves it. Throws platform::Error when the port cannot be opened.
void hostDuel(const std::string& playerName, int fragLimit);

// Connects to the host at address and, once connected, runs the duel screen
// until the player leaves it. False when no connection could be made.
bool joinDuel(const std::string& address, const std::string& playerName);
