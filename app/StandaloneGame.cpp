#include "app/StandaloneGame.h"

#include "duel/LocalDuel.h"
#include "game/SinglePlayerGame.h"

std::unique_ptr<Mode> StandaloneGame::frame(const Frame& frame)
{
    game_.frame(frame); // the table screen it may return is dropped here
    return nullptr;
}

void StandaloneGame::draw(const platform::Font& font) { game_.draw(font); }

bool StandaloneGame::isRunning() const { return game_.isRunning(); }

bool StandaloneGame::wantsText() const { return game_.wantsText(); }

std::unique_ptr<Mode> StandaloneDuel::frame(const Frame& frame) { return duel_.frame(frame); }

void StandaloneDuel::draw(const platform::Font& font) { duel_.draw(font); }

bool StandaloneDuel::isRunning() const { return duel_.isRunning(); }
