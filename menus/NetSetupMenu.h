#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Screen.h"
#include "core/ScreenMessage.h"
#include "core/TextCursor.h"
#include "core/TimedKey.h"
#include "duel/ComputerPilot.h"
#include "duel/DuelGame.h"
#include "menus/MenuArt.h"
#include "menus/MenuItemList.h"
#include "menus/MenuRing.h"
#include "platform/Font.h"

// The "2 Player Netgame" screen: the same turning ring as the main menu with
// four pages (host, join, practice or two players here; host settings, join
// settings, the computer's skill). The player name, the frag limit and the
// server address are edited in place; a duel is started from here and
// returns here. Practice against the computer and two players at this one
// keyboard play a duel inside the program, with no socket.
class NetSetupMenu : public Screen {
public:
    enum class Page { Top, Host, Join, Practice };
    enum class EditField { None, PlayerName, FragLimit, ServerAddress };

    static constexpr int maxTextLength = 15;
    static constexpr int minFragLimit = DuelGame::minFragLimit;
    static constexpr int maxFragLimit = DuelGame::maxFragLimit;
    // The settings lines start here, inside the ring with room to spare.
    static constexpr int settingsX = 80;
    // The key hint stands right of the ring's lower half, under the entries.
    static constexpr int hintX = 620;
    static constexpr int hintY = 590;

    // `pictures` are the menus' own, loaded once by the app.
    NetSetupMenu(uint32_t startTime, const MenuPictures& pictures);

    // Key presses edit the field being edited, the star field, the message and
    // the ring move on, then the keys act; a duel started gives its screen.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;
    bool wantsText() const override;

    void resetRing();
    // Lays the entries out and moves the ring one nominal frame on.
    void updateRing();
    std::unique_ptr<Mode> handleKeys(const Frame& frame);
    // Text and number editing, one key press at a time.
    void onKeyPress(platform::Key key, int character);

    MenuItemList& currentList();
    // Which keys do what, for the current page and edit.
    std::string hintText() const;
    // The player name and the frag limit or server address of the host and
    // join pages, with the cursor in the field being typed into.
    void drawFields(const platform::Font& font) const;
    void drawHint(const platform::Font& font) const;

    static constexpr const char* defaultPlayerName = "AsteroidsPlayer";
    // The name of whoever flies the other ship from this keyboard.
    static constexpr const char* secondPlayerName = "Second Player";
    std::string playerName = defaultPlayerName;
    std::string serverAddress = "192.168.0.1";
    Page page = Page::Top;
    EditField editField = EditField::None;
    int fragLimit = DuelGame::defaultFragLimit;
    int nameLength = 0;
    int addressLength = 0;
    MenuRing ring;
    MenuItemList topItems;
    MenuItemList hostItems;
    MenuItemList joinItems;
    MenuItemList practiceItems;
    TimedKey enterKey;
    TimedKey upKey;
    TimedKey downKey;
    ScreenMessage message;
    NominalFrames ringFrames;
    TextCursor fieldCursor;
    // Why a joined duel ended on its own; shown in message when the menu is back.
    std::shared_ptr<std::string> duelFarewell = std::make_shared<std::string>();

private:
    std::unique_ptr<Mode> choose(uint32_t now);
    void beginEdit(EditField field);
    void endEdit();
    void showPage(Page newPage);
    std::unique_ptr<Mode> startServer(uint32_t now);
    std::unique_ptr<Mode> connectToServer(uint32_t now);
    std::unique_ptr<Mode> practice(ComputerPilot::Skill skill, uint32_t now);
    std::unique_ptr<Mode> twoPlayersHere(uint32_t now);
    void showFailure(const std::string& text);
    void drawUnderline(const platform::Font& font);

    const MenuPictures pictures_;
};
