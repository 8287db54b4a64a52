#include "menus/MainMenu.h"

#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "effects/Background.h"
#include "game/HighScoreScreen.h"
#include "game/SinglePlayerGame.h"
#include "menus/AttractDuel.h"
#include "menus/NetSetupMenu.h"
#include "menus/OptionsMenu.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "view/EffectViews.h"
#include "view/Look.h"

using platform::Key;

namespace {

constexpr float underlineY = 399.0f;
const char* const optionsHint = "O options";

} // namespace

MainMenu::MainMenu(uint32_t startTime, const MenuPictures& pictures)
    : items(4),
      enterKey(Key::Enter, 300, startTime),
      upKey(Key::Up, 300, startTime),
      downKey(Key::Down, 300, startTime),
      optionsKey(Key::O, 300, startTime),
      pictures_(pictures)
{
    items.add("Single Player Game", 0.0f);
    items.add("High Scores", 8.0f);
    items.add("2 Player Netgame", 16.0f);
    items.add("Quit", 24.0f);
    resetRing();
}

void MainMenu::resetRing() { ring.reset(items); }

std::unique_ptr<Mode> MainMenu::frame(const Frame& frame)
{
    sounds::playMusic(platform::Music::Menu);
    updateBackground(frame.dt);
    for (int n = ringFrames.advance(frame); n > 0; --n)
        updateRing();
    if (AttractDuel::touched(frame.controls))
        idleMs = 0;
    else
        idleMs += frame.elapsedMs;
    std::unique_ptr<Mode> opened = handleKeys(frame);
    if (!opened && running && attractMode && idleMs >= attractAfterMs)
        opened = startAttract(frame.now);
    // Whatever the menu opened, its minute starts afresh when it is back.
    if (opened)
        idleMs = 0;
    return opened;
}

// The menu cannot read the clock, so the pilots' seed is one of the game's
// draws; the ring swings in afresh when the duel is over.
std::unique_ptr<Mode> MainMenu::startAttract(uint32_t now)
{
    resetRing();
    const uint64_t seed = static_cast<uint64_t>(gameRandom::next());
    return std::make_unique<AttractDuel>(seed, now);
}

void MainMenu::updateRing() { ring.update(items); }

// The keys after Enter are still read in the frame an entry is chosen, as
// the ring answers them only at rest.
std::unique_ptr<Mode> MainMenu::handleKeys(const Frame& frame)
{
    std::unique_ptr<Mode> opened;
    if (enterKey.fire(frame) && ring.atRest())
        opened = choose(items.selected, frame.now);
    if (upKey.fire(frame))
        ring.stepUp(items);
    if (downKey.fire(frame))
        ring.stepDown(items);
    if (optionsKey.fire(frame) && !opened)
        opened = openOptions(frame.now);
    return opened;
}

// The ring swings in afresh when the menu shows again.
std::unique_ptr<Mode> MainMenu::choose(int entry, uint32_t now)
{
    sounds::play(platform::Sound::MenuChoose);
    switch (entry) {
    case HighScoresEntry:
        resetRing();
        return std::make_unique<HighScoreScreen>(now);
    case SinglePlayerEntry: {
        resetRing();
        auto game = std::make_unique<SinglePlayerGame>(now);
        SinglePlayerGame* paused = game.get();
        game->openOptions = [paused](uint32_t at) {
            return std::make_unique<OptionsMenu>(at, [paused](const view::Look& look) { paused->draw(look); });
        };
        return game;
    }
    case NetGameEntry:
        resetRing();
        return std::make_unique<NetSetupMenu>(now, pictures_);
    case QuitEntry:
        running = false;
        return nullptr;
    default:
        return nullptr;
    }
}

// Shown over the menu as it stands; the ring picks up where it was.
std::unique_ptr<Mode> MainMenu::openOptions(uint32_t now)
{
    sounds::play(platform::Sound::MenuChoose);
    return std::make_unique<OptionsMenu>(now, [this](const view::Look& look) { draw(look); });
}

void MainMenu::draw(const view::Look& look)
{
    const platform::Font& font = look.font;
    render::clear();
    view::drawBackground(look.pictures, view::starsOnly);
    drawMenuCurve(pictures_);
    render::sprite(pictures_.header, {90, 128, 602, 640}, render::screenFrame());

    if (ring.atRest())
        drawUnderline(font);
    items.print(font);
    render::printRight(font, 1018, 740, optionsHint, 1);
}

void MainMenu::drawUnderline(const platform::Font& font) const
{
    const MenuItem* item = items[items.selected];
    render::underline(item->x, underlineY, float(font.textWidth(item->text)));
}
