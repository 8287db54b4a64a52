#include "menus/AttractDuel.h"

#include <string>

#include "core/Arena.h"
#include "core/SoundEvents.h"
#include "render/Text.h"
#include "view/Look.h"

AttractDuel::AttractDuel(uint64_t seed, uint32_t startTime)
    : duel_(LocalDuel::computer(hostSkill, LocalDuel::pilotName(hostSkill)),
            LocalDuel::computer(joinerSkill, LocalDuel::pilotName(joinerSkill)), fragLimit, seed, startTime)
{
}

bool AttractDuel::touched(const Controls& controls)
{
    return controls.held().any() || !controls.presses().empty() || controls.padHeld().any();
}

std::unique_ptr<Mode> AttractDuel::frame(const Frame& frame)
{
    if (touched(frame.controls)) {
        running_ = false;
        return nullptr;
    }
    {
        // The menu's theme, not the duel's music or its shots and thrust.
        sounds::Hush hush;
        duel_.frame(frame);
    }
    sounds::playMusic(platform::Music::Menu);
    if (duel_.over()) {
        showWinnerOnly();
        overForMs_ += frame.elapsedMs;
        if (overForMs_ >= winnerShownMs)
            running_ = false;
    }
    return nullptr;
}

// Nobody here restarts or quits the match, so its message keeps only the
// line with the winner's name.
void AttractDuel::showWinnerOnly()
{
    if (winnerShown_)
        return;
    winnerShown_ = true;
    ScreenMessage& message = duel_.shownGame().message;
    const std::string text = message.text();
    message.setText(text.substr(0, text.find('\n')));
    message.persistent = true;
}

void AttractDuel::draw(const view::Look& look)
{
    duel_.draw(look);
    render::printCenter(look.font, screenWidth / 2, screenHeight - 40, hint, 1);
}
