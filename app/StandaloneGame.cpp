/*
 * Forwards the calls of the mode stack to a borrowed game or duel, which must outlive its wrapper.
 * The single-player wrapper always returns null from frame(), while the duel's wrapper passes on
 * whatever its duel returns.
 */
#include "app/StandaloneGame.h"

#include "duel/LocalDuel.h"
#include "game/SinglePlayerGame.h"

std::unique_ptr<Mode> StandaloneGame::frame(const Frame& frame)
{
    game_.frame(frame); // the table screen it may return is dropped here
    return nullptr;
}

void StandaloneGame::draw(const view::Look& look) { game_.draw(look); }

bool StandaloneGame::isRunning() const { return game_.isRunning(); }

bool StandaloneGame::wantsText() const { return game_.wantsText(); }

std::unique_ptr<Mode> StandaloneDuel::frame(const Frame& frame) { return duel_.frame(frame); }

void StandaloneDuel::draw(const view::Look& look) { duel_.draw(look); }

bool StandaloneDuel::isRunning() const { return duel_.isRunning(); }
