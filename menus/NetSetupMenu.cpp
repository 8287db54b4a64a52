#include "menus/NetSetupMenu.h"

#include <GL/gl.h>
#include <iostream>

#include "app/Globals.h"
#include "app/Text.h"
#include "duel/DuelEntry.h"
#include "effects/Background.h"
#include "menus/MenuArt.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Error.h"

using platform::Key;
using platform::Keyboard;

namespace {

constexpr int settingsX = 50;

bool isPrintable(int character) { return character >= 32 && character < 127; }

bool isAddressCharacter(int character) { return (character >= '0' && character <= '9') || character == '.'; }

// Applies one key press to a text field being edited. The first accepted key
// of an edit replaces the old text; Backspace with nothing typed yet clears it.
void editText(std::string& text, int& typed, Key key, int character, bool (*accepts)(int))
{
    if (typed >= NetSetupMenu::maxTextLength)
        return;
    if (key == Key::Backspace) {
        if (typed > 0)
            --typed;
        text.resize(static_cast<size_t>(typed));
        return;
    }
    // Only visible characters go into a field: the Enter that ends the edit
    // arrives here too, and must not leave a carriage return behind.
    if (!accepts(character))
        return;
    text.resize(static_cast<size_t>(typed));
    text += static_cast<char>(character);
    ++typed;
}

} // namespace

NetSetupMenu::NetSetupMenu()
    : topItems(3), hostItems(4), joinItems(4), enterKey(Key::Enter, 300), upKey(Key::Up, 300),
      downKey(Key::Down, 300)
{
    topItems.add("Host Game", 0.0f);
    topItems.add("Join Game", 8.0f);
    topItems.add("Back", 16.0f);
    hostItems.add("Start Server", 0.0f);
    hostItems.add("Set Playername", 8.0f);
    hostItems.add("Set Fraglimit", 16.0f);
    hostItems.add("Back", 24.0f);
    joinItems.add("Connect To Server", 0.0f);
    joinItems.add("Set Playername", 8.0f);
    joinItems.add("Set Server IP Address", 16.0f);
    joinItems.add("Back", 24.0f);
    message.x = 512;
    message.y = 728;
    message.setText("");
    keyConnection = Keyboard::onKeyPress([this](Key key, int character) { onKeyPress(key, character); });
    resetRing();
}

NetSetupMenu::~NetSetupMenu()
{
    keyConnection.disconnect();
    Keyboard::stopTextInput();
}

MenuItemList& NetSetupMenu::currentList()
{
    switch (page) {
    case Page::Host: return hostItems;
    case Page::Join: return joinItems;
    default: return topItems;
    }
}

void NetSetupMenu::resetRing() { ring.reset(currentList()); }

void NetSetupMenu::updateRing() { ring.update(currentList()); }

void NetSetupMenu::run()
{
    running = true;
    backgroundImagesVisible = false;
    while (running) {
        if (Keyboard::isDown(Key::Escape))
            return;
        updateBackground(0.01f);
        message.update(0.01f);
        updateRing();
        draw();
        handleKeys();
        platform::Display::flip();
        platform::Display::sleep(10);
        platform::Display::keepAlive();
    }
}

void NetSetupMenu::handleKeys()
{
    if (editField != EditField::None) {
        if (enterKey.fire())
            endEdit();
        return;
    }
    if (enterKey.fire() && ring.atRest()) {
        choose();
        if (!running)
            return;
    }
    if (upKey.fire())
        ring.stepUp(currentList());
    if (downKey.fire())
        ring.stepDown(currentList());
}

void NetSetupMenu::choose()
{
    platform::Audio::play(platform::Sound::MenuChoose);
    const std::string& entry = currentList().selectedItem()->text;
    if (entry == "Back") {
        if (page == Page::Top)
            running = false;
        else
            showPage(Page::Top);
    } else if (entry == "Host Game") {
        showPage(Page::Host);
    } else if (entry == "Join Game") {
        showPage(Page::Join);
    } else if (entry == "Start Server") {
        startServer();
        showPage(Page::Top);
    } else if (entry == "Connect To Server") {
        connectToServer();
        showPage(Page::Top);
    } else if (entry == "Set Playername") {
        beginEdit(EditField::PlayerName);
    } else if (entry == "Set Fraglimit") {
        beginEdit(EditField::FragLimit);
    } else if (entry == "Set Server IP Address") {
        beginEdit(EditField::ServerAddress);
    }
}

void NetSetupMenu::showPage(Page newPage)
{
    page = newPage;
    resetRing();
}

void NetSetupMenu::beginEdit(EditField field)
{
    editField = field;
    if (field == EditField::PlayerName)
        nameLength = 0;
    if (field == EditField::ServerAddress)
        addressLength = 0;
    if (field != EditField::FragLimit)
        Keyboard::startTextInput();
}

void NetSetupMenu::endEdit()
{
    platform::Audio::play(platform::Sound::MenuChoose);
    editField = EditField::None;
    Keyboard::stopTextInput();
}

void NetSetupMenu::onKeyPress(Key key, int character)
{
    switch (editField) {
    case EditField::PlayerName:
        editText(playerName, nameLength, key, character, isPrintable);
        break;
    case EditField::ServerAddress:
        editText(serverAddress, addressLength, key, character, isAddressCharacter);
        break;
    case EditField::FragLimit:
        if (key == Key::Up && fragLimit < maxFragLimit)
            ++fragLimit;
        else if (key == Key::Down && fragLimit > minFragLimit)
            --fragLimit;
        break;
    case EditField::None:
        break;
    }
}

void NetSetupMenu::startServer()
{
    // A port that is already taken must not end the program: say so and stay.
    try {
        hostDuel(playerName, fragLimit);
    } catch (const platform::Error& error) {
        std::cout << error.what() << std::endl;
        showFailure("Could Not Start Server");
    }
}

void NetSetupMenu::connectToServer()
{
    if (!joinDuel(serverAddress, playerName))
        showFailure("Could Not Connect To Server");
}

void NetSetupMenu::showFailure(const std::string& text)
{
    message.setText(text);
    message.timeLeft = 5.0f;
}

void NetSetupMenu::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawBackground();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    gameFont->printCenter(512, 40, "Network Game Setup", 1);
    drawMenuCurve();
    if (ring.atRest() || editField != EditField::None)
        drawUnderline();
    currentList().print();
    drawSettings();
    message.draw();
}

void NetSetupMenu::drawUnderline()
{
    switch (editField) {
    case EditField::PlayerName:
        drawRedLine(float(settingsX + gameFont->textWidth("Player Name: ")), 372,
                    float(gameFont->textWidth(playerName)));
        break;
    case EditField::ServerAddress:
        drawRedLine(float(settingsX + gameFont->textWidth("Server IP: ")), 402,
                    float(gameFont->textWidth(serverAddress)));
        break;
    case EditField::FragLimit:
        drawRedLine(float(settingsX + gameFont->textWidth("Frag Limit: ")), 402,
                    float(gameFont->textWidth(formatNumber("", fragLimit))));
        break;
    case EditField::None: {
        const MenuItem* item = currentList().selectedItem();
        drawRedLine(item->x, 399, float(gameFont->textWidth(item->text)));
        break;
    }
    }
}

void NetSetupMenu::drawSettings() const
{
    if (page == Page::Top)
        return;
    gameFont->printLeft(settingsX, 350, "Player Name: " + playerName, 1);
    if (page == Page::Host)
        gameFont->printLeft(settingsX, 380, "Frag Limit: " + formatNumber("", fragLimit), 1);
    else
        gameFont->printLeft(settingsX, 380, "Server IP: " + serverAddress, 1);
}
