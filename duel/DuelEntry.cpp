#include "duel/DuelEntry.h"

#include "duel/DuelClient.h"
#include "duel/DuelServer.h"

void hostDuel(const std::string& playerName, int fragLimit)
{
    DuelServer server;
    server.game.fragLimit = fragLimit;
    DuelGame::copyName(server.game.ownName, playerName);
    server.game.run();
}

bool joinDuel(const std::string& address, const std::string& playerName)
{
    DuelClient client;
    if (!client.join(address, playerName))
        return false;
    client.game.run();
    return true;
}
