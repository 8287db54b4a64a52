#pragma once

#include "app/Screen.h"
#include "app/TimedKey.h"
#include "menus/MenuItemList.h"
#include "menus/MenuRing.h"
#include "platform/Texture.h"

// The screen after start-up and after every game: four entries on the right
// arc of a large ring that Up and Down turn, so the chosen entry comes to the
// ring's rightmost point and is underlined. The ring swings in afresh whenever
// the menu is shown again.
class MainMenu : public Screen {
public:
    enum Entry { SinglePlayerEntry, HighScoresEntry, NetGameEntry, QuitEntry };

    MainMenu();

    void run() override;
    void draw() override;

    // Back to the opening swing with the first entry selected.
    void resetRing();
    // Lays the entries out on the ring and moves the ring one frame on.
    void updateRing();
    void handleKeys();

    bool isRunning() const { return running; }

    MenuItemList items;
    MenuRing ring;
    TimedKey enterKey;
    TimedKey upKey;
    TimedKey downKey;

private:
    void choose(int entry);
    void drawUnderline() const;

    static platform::Texture headerTexture;
};
