#pragma once

#include <cstdint>
#include <memory>

#include "core/Screen.h"
#include "core/TimedKey.h"
#include "menus/MenuArt.h"
#include "menus/MenuItemList.h"
#include "menus/MenuRing.h"
#include "platform/Font.h"

// The screen after start-up and after every game: four entries on the right
// arc of a large ring that Up and Down turn, so the chosen entry comes to the
// ring's rightmost point and is underlined. The ring swings in afresh whenever
// the menu is shown again. O, as the corner says, opens the options. Left
// alone for a minute, it shows a duel between computer pilots over itself
// (AttractDuel) until a key is pressed or the match is over.
class MainMenu : public Screen {
public:
    enum Entry { SinglePlayerEntry, HighScoresEntry, NetGameEntry, QuitEntry };
    // Frame time with no key pressed or held before the computer duel starts.
    static constexpr uint32_t attractAfterMs = 60000;

    // `pictures` are the menus' own, loaded once by the app.
    MainMenu(uint32_t startTime, const MenuPictures& pictures);

    // The star field and the ring move on, then the keys act; an entry
    // chosen gives the mode it opens.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;

    // Back to the opening swing with the first entry selected.
    void resetRing();
    // Lays the entries out on the ring and moves the ring one nominal frame on.
    void updateRing();
    std::unique_ptr<Mode> handleKeys(const Frame& frame);

    MenuItemList items;
    MenuRing ring;
    TimedKey enterKey;
    TimedKey upKey;
    TimedKey downKey;
    TimedKey optionsKey;
    NominalFrames ringFrames;
    // Frame time since a key was last pressed or held here, or since the
    // menu last opened a mode.
    uint32_t idleMs = 0;
    // Off (--no-attract): the menu never starts a duel by itself.
    bool attractMode = true;

private:
    std::unique_ptr<Mode> choose(int entry, uint32_t now);
    std::unique_ptr<Mode> openOptions(uint32_t now);
    std::unique_ptr<Mode> startAttract(uint32_t now);
    void drawUnderline(const platform::Font& font) const;

    const MenuPictures pictures_;
};
