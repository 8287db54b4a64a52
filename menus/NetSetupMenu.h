#pragma once

#include <string>

#include "app/Screen.h"
#include "app/ScreenMessage.h"
#include "app/TimedKey.h"
#include "menus/MenuItemList.h"
#include "menus/MenuRing.h"
#include "platform/Keyboard.h"

// The "2 Player Netgame" screen: the same turning ring as the main menu with
// three pages (host or join, host settings, join settings). The player name,
// the frag limit and the server address are edited in place; a duel is
// started from here and returns here.
class NetSetupMenu : public Screen {
public:
    enum class Page { Top, Host, Join };
    enum class EditField { None, PlayerName, FragLimit, ServerAddress };

    static constexpr int maxTextLength = 15;
    static constexpr int minFragLimit = 1;
    static constexpr int maxFragLimit = 30;

    NetSetupMenu();
    ~NetSetupMenu() override;

    void run() override;
    void draw() override;

    void resetRing();
    void updateRing();
    void handleKeys();
    // Text and number editing; receives every key press from the event pump.
    void onKeyPress(platform::Key key, int character);

    MenuItemList& currentList();
    bool isRunning() const { return running; }

    std::string playerName = "AsteroidsPlayer";
    std::string serverAddress = "192.168.0.1";
    Page page = Page::Top;
    EditField editField = EditField::None;
    int fragLimit = 10;
    int nameLength = 0;
    int addressLength = 0;
    MenuRing ring;
    MenuItemList topItems;
    MenuItemList hostItems;
    MenuItemList joinItems;
    TimedKey enterKey;
    TimedKey upKey;
    TimedKey downKey;
    ScreenMessage message;

private:
    void choose();
    void beginEdit(EditField field);
    void endEdit();
    void showPage(Page newPage);
    void startServer();
    void connectToServer();
    void showFailure(const std::string& text);
    void drawUnderline();
    void drawSettings() const;

    platform::Connection keyConnection;
};
