/*
 * Runs the duel set-up menu: four pages of entries that share one ring, and three settings edited
 * in place. Each frame first gives the key presses to the field being edited, then moves the
 * background, message and ring, and last lets Enter, Up and Down act. Choosing an entry changes
 * the page, begins an edit, or returns a duel as the mode to open. While editField is set, the
 * ring gets no keys and Enter only ends the edit. Failures and the farewell text of a joined duel
 * appear through the same message.
 */
#include "menus/NetSetupMenu.h"

#include <iostream>

#include "core/Arena.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "core/Text.h"
#include "duel/DuelEntry.h"
#include "duel/DuelGame.h"
#include "duel/LocalDuel.h"
#include "effects/Background.h"
#include "platform/Error.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "view/EffectViews.h"
#include "view/Look.h"

using platform::Key;

namespace {

constexpr render::Colour hintColour{0.7f, 0.7f, 0.75f, 1.0f};
constexpr int nameLineY = 350;
constexpr int secondLineY = 380;

// drawFields() prints these labels and drawUnderline() measures them to find where the value
// begins, so both must use the same text.
const std::string nameLabel = "Player Name: ";
const std::string addressLabel = "Server IP: ";

bool isPrintable(int character) { return character >= 32 && character < 127; }

// A colon gives a port after the address ("127.0.0.1:4000"), for a host
// reached through a forwarded port or a relay.
bool isAddressCharacter(int character)
{
    return (character >= '0' && character <= '9') || character == '.' || character == ':';
}

// Applies one key press to a text field being edited. The first accepted key
// of an edit replaces the old text; Backspace with nothing typed yet clears it.
// A full field takes no more characters, but Backspace still mends it; true
// when a character was refused for want of room.
bool editText(std::string& text, int& typed, Key key, int character, bool (*accepts)(int))
{
    // `typed` counts the characters entered in this edit, not the length of the old text. With
    // "Player" in the field and `typed` at 0, the key A cuts the text to nothing and leaves "A"
    // with `typed` at 1.
    if (key == Key::Backspace) {
        if (typed > 0)
            --typed;
        text.resize(static_cast<size_t>(typed));
        return false;
    }
    // Only visible characters go into a field: the Enter that ends the edit
    // arrives here too, and must not leave a carriage return behind.
    if (!accepts(character))
        return false;
    // This comes after the accepts() test, so a key the field would not take anyway is never
    // reported as a lack of room.
    if (typed >= NetSetupMenu::maxTextLength)
        return true;
    text.resize(static_cast<size_t>(typed));
    text += static_cast<char>(character);
    ++typed;
    return false;
}

} // namespace

// Each size equals the number of entries added below. The ring steps by size, so a slot left empty
// could be selected, and choose() would then read a null entry.
NetSetupMenu::NetSetupMenu(uint32_t startTime, const MenuPictures& pictures)
#ifdef __EMSCRIPTEN__
    // A page cannot open TCP connections: only the duels inside the program.
    : topItems(3),
#else
    : topItems(5),
#endif
      hostItems(4),
      joinItems(4),
      practiceItems(5),
      enterKey(Key::Enter, 300, startTime),
      upKey(Key::Up, 300, startTime),
      downKey(Key::Down, 300, startTime),
      pictures_(pictures)
{
#ifdef __EMSCRIPTEN__
    topItems.add("Practice Against Computer", 0.0f);
    topItems.add("Two Players Here", 8.0f);
    topItems.add("Back", 16.0f);
#else
    topItems.add("Host Game", 0.0f);
    topItems.add("Join Game", 8.0f);
    topItems.add("Practice Against Computer", 16.0f);
    topItems.add("Two Players Here", 24.0f);
    topItems.add("Back", 32.0f);
#endif
    // Neighbouring entries lie 8 degrees apart, the angle the ring turns per step. The labels are
    // also what choose() compares, so a label changed here must be changed there.
    hostItems.add("Start Server", 0.0f);
    hostItems.add("Set Playername", 8.0f);
    hostItems.add("Set Fraglimit", 16.0f);
    hostItems.add("Back", 24.0f);
    joinItems.add("Connect To Server", 0.0f);
    joinItems.add("Set Playername", 8.0f);
    joinItems.add("Set Server IP Address", 16.0f);
    joinItems.add("Back", 24.0f);
    practiceItems.add("Easy", 0.0f);
    practiceItems.add("Normal", 8.0f);
    practiceItems.add("Hard", 16.0f);
    practiceItems.add("Set Fraglimit", 24.0f);
    practiceItems.add("Back", 32.0f);
    message.x = screenWidth / 2;
    message.y = 728;
    message.setText("");
    resetRing();
}

MenuItemList& NetSetupMenu::currentList()
{
    switch (page) {
    case Page::Host:
        return hostItems;
    case Page::Join:
        return joinItems;
    case Page::Practice:
        return practiceItems;
    default:
        return topItems;
    }
}

void NetSetupMenu::resetRing() { ring.reset(currentList()); }

void NetSetupMenu::updateRing() { ring.update(currentList()); }

std::unique_ptr<Mode> NetSetupMenu::frame(const Frame& frame)
{
    // Presses go first, while editField is still that of the last frame: the Enter that opens a
    // field finds None here and cannot count as typing in it.
    for (const KeyPress& press : frame.controls.presses())
        onKeyPress(press.key, press.character);
    // Connecting hands this text to joinDuel(); clearing it once shown keeps the message from
    // being renewed every frame.
    if (!duelFarewell->empty()) {
        showFailure(*duelFarewell);
        duelFarewell->clear();
    }
    updateBackground(frame.dt);
    message.update(frame.dt);
    fieldCursor.advance(frame.dt);
    for (int n = ringFrames.advance(frame); n > 0; --n)
        updateRing();
    return handleKeys(frame);
}

bool NetSetupMenu::wantsText() const
{
    // The frag limit is missing here because Up and Down change it, not typed characters.
    return editField == EditField::PlayerName || editField == EditField::ServerAddress;
}

std::unique_ptr<Mode> NetSetupMenu::handleKeys(const Frame& frame)
{
    // Returning early keeps Up and Down from turning the ring while they change the frag limit.
    if (editField != EditField::None) {
        if (enterKey.fire(frame))
            endEdit();
        return nullptr;
    }
    std::unique_ptr<Mode> opened;
    if (enterKey.fire(frame) && ring.atRest()) {
        opened = choose(frame.now);
        if (!running)
            return nullptr;
    }
    // If choose() has just changed the page, the ring is in its opening swing and ignores both
    // keys in this frame.
    if (upKey.fire(frame))
        ring.stepUp(currentList());
    if (downKey.fire(frame))
        ring.stepDown(currentList());
    return opened;
}

// A duel runs on top of this menu, which shows its first page again after.
std::unique_ptr<Mode> NetSetupMenu::choose(uint32_t now)
{
    sounds::play(platform::Sound::MenuChoose);
    // Entries are told apart by label, not by position, so one branch serves "Back" on all four
    // pages and "Set Fraglimit" on two. The text is copied before showPage() can change the
    // current list.
    const std::string entry = currentList().selectedItem()->text;
    std::unique_ptr<Mode> duel;
    if (entry == "Back") {
        if (page == Page::Top)
            running = false;
        else
            showPage(Page::Top);
    } else if (entry == "Host Game") {
        showPage(Page::Host);
    } else if (entry == "Join Game") {
        showPage(Page::Join);
    } else if (entry == "Practice Against Computer") {
        showPage(Page::Practice);
    } else if (entry == "Two Players Here") {
        duel = twoPlayersHere(now);
        showPage(Page::Top);
    } else if (entry == "Easy" || entry == "Normal" || entry == "Hard") {
        const ComputerPilot::Skill skill = entry == "Easy"     ? ComputerPilot::Skill::Easy
                                           : entry == "Normal" ? ComputerPilot::Skill::Normal
                                                               : ComputerPilot::Skill::Hard;
        duel = practice(skill, now);
        showPage(Page::Top);
#ifndef __EMSCRIPTEN__
    } else if (entry == "Start Server") {
        // A null duel leads back to the first page as well, where the failure message is still
        // drawn.
        duel = startServer(now);
        showPage(Page::Top);
    } else if (entry == "Connect To Server") {
        duel = connectToServer(now);
        showPage(Page::Top);
#endif
    } else if (entry == "Set Playername") {
        beginEdit(EditField::PlayerName);
    } else if (entry == "Set Fraglimit") {
        beginEdit(EditField::FragLimit);
    } else if (entry == "Set Server IP Address") {
        beginEdit(EditField::ServerAddress);
    }
    return duel;
}

void NetSetupMenu::showPage(Page newPage)
{
    // The page must change first, because resetRing() resets the selection of whichever list is
    // current.
    page = newPage;
    resetRing();
}

void NetSetupMenu::beginEdit(EditField field)
{
    // Only the typed count goes back to 0; the old text stays until a key is accepted, so Enter
    // pressed at once keeps it. The frag limit needs no count.
    editField = field;
    if (field == EditField::PlayerName)
        nameLength = 0;
    if (field == EditField::ServerAddress)
        addressLength = 0;
}

void NetSetupMenu::endEdit()
{
    // Edits change the setting itself as they are typed, so there is nothing left to store here.
    sounds::play(platform::Sound::MenuChoose);
    editField = EditField::None;
}

void NetSetupMenu::onKeyPress(Key key, int character)
{
    fieldCursor.show();
    switch (editField) {
    case EditField::PlayerName:
        if (editText(playerName, nameLength, key, character, isPrintable))
            fieldCursor.refuse();
        break;
    case EditField::ServerAddress:
        if (editText(serverAddress, addressLength, key, character, isAddressCharacter))
            fieldCursor.refuse();
        break;
    case EditField::FragLimit:
        // Both limits can be reached but not passed; other keys leave the number alone.
        if (key == Key::Up && fragLimit < maxFragLimit)
            ++fragLimit;
        else if (key == Key::Down && fragLimit > minFragLimit)
            --fragLimit;
        break;
    case EditField::None:
        break;
    }
}

#ifndef __EMSCRIPTEN__
std::unique_ptr<Mode> NetSetupMenu::startServer(uint32_t now)
{
    // A port that is already taken must not end the program: say so and stay.
    try {
        return hostDuel(playerName, fragLimit, now);
    } catch (const platform::Error& error) {
        // The details go to the console and the player sees the short text below. Exceptions of
        // other types pass through to the caller.
        std::cout << platform::printable(error.what()) << std::endl;
        showFailure("Could Not Start Server");
        return nullptr;
    }
}

std::unique_ptr<Mode> NetSetupMenu::connectToServer(uint32_t now)
{
    // Failure to connect shows as a null result here, unlike hostDuel(), whose platform::Error is
    // caught above.
    std::unique_ptr<Mode> duel = joinDuel(serverAddress, playerName, now, duelFarewell);
    if (!duel)
        showFailure("Could Not Connect To Server");
    return duel;
}
#endif

// The duel's pilots draw from the game's generator, which the game seeded:
// the menu reads no clock.
std::unique_ptr<Mode> NetSetupMenu::practice(ComputerPilot::Skill skill, uint32_t now)
{
    // Each start takes a new draw, which also moves the game's generator on by one.
    const uint64_t seed = static_cast<uint64_t>(gameRandom::next());
    return std::make_unique<LocalDuel>(LocalDuel::player(playerName),
                                       LocalDuel::computer(skill, LocalDuel::pilotName(skill)), fragLimit, seed, now);
}

std::unique_ptr<Mode> NetSetupMenu::twoPlayersHere(uint32_t now)
{
    const uint64_t seed = static_cast<uint64_t>(gameRandom::next());
    return std::make_unique<LocalDuel>(LocalDuel::player(playerName), LocalDuel::secondPlayer(secondPlayerName),
                                       fragLimit, seed, now);
}

void NetSetupMenu::showFailure(const std::string& text)
{
    // A new failure replaces the text still showing and starts its time over.
    message.setText(text);
    message.timeLeft = 5.0f;
}

void NetSetupMenu::draw(const view::Look& look)
{
    const platform::Font& font = look.font;
    render::clear();
    view::drawBackground(look.pictures, view::starsOnly);
    render::printCenter(font, screenWidth / 2, 40, "Network Game Setup", 1);
    drawMenuCurve(pictures_);
    // The entry's underline has a fixed height, so it waits until the ring has stopped; a field
    // being edited does not move and is underlined at once.
    if (ring.atRest() || editField != EditField::None)
        drawUnderline(font);
    currentList().print(font);
    drawFields(font);
    drawHint(font);
    render::drawMessage(message, font);
}

void NetSetupMenu::drawHint(const platform::Font& font) const
{
    render::printLeft(font, hintX, hintY, hintText(), 1, hintColour);
}

std::string NetSetupMenu::hintText() const
{
    // Built from maxTextLength, the limit editText() enforces, so the hint and the rule cannot
    // drift apart.
    const std::string upTo = formatNumber("up to ", maxTextLength) + "\ncharacters";
    const std::string full = "The field is full, " + upTo;
    const std::string editKeys = "\nBackspace: delete\nEnter: done";
    switch (editField) {
    case EditField::PlayerName:
        // The parentheses make the choice cover the first part only; the editing keys follow in
        // both cases.
        return (fieldCursor.showsRefusal() ? full : "Type a name, " + upTo) + editKeys;
    case EditField::ServerAddress:
        return (fieldCursor.showsRefusal() ? full : "Type the address, " + upTo) + ", as 127.0.0.1\nor " +
               formatNumber("127.0.0.1:", DuelGame::defaultPort) + editKeys;
    case EditField::FragLimit:
        // The inner result is the prefix of the outer call, which puts both limits into one line.
        return formatNumber(formatNumber("Up/Down: frag limit, ", minFragLimit) + " to ", maxFragLimit) +
               "\nEnter: done";
    case EditField::None:
        break;
    }
    return "Up/Down: choose\nEnter: select or edit\nEscape: back";
}

void NetSetupMenu::drawUnderline(const platform::Font& font)
{
    switch (editField) {
    case EditField::PlayerName:
        // The line lies 22 pixels below the text's own y (350 and 372, 380 and 402), so moving a
        // field means changing both numbers.
        render::underline(float(settingsX + font.textWidth(nameLabel)), 372, float(font.textWidth(playerName)));
        break;
    case EditField::ServerAddress:
        render::underline(float(settingsX + font.textWidth(addressLabel)), 402, float(font.textWidth(serverAddress)));
        break;
    case EditField::FragLimit:
        // This label is written out again in drawFields(); the two must match for the line to
        // start under the number.
        render::underline(float(settingsX + font.textWidth("Frag Limit: ")), 402,
                          float(font.textWidth(formatNumber("", fragLimit))));
        break;
    case EditField::None: {
        const MenuItem* item = currentList().selectedItem();
        render::underline(item->x, 399, float(font.textWidth(item->text)));
        break;
    }
    }
}

void NetSetupMenu::drawFields(const platform::Font& font) const
{
    if (page == Page::Top)
        return;
    const std::string nameLine = nameLabel + playerName;
    render::printLeft(font, settingsX, nameLineY, nameLine, 1);
    // The second line is the address on the Join page and the frag limit on the Host and Practice
    // pages, so both share one position.
    const std::string secondLine = page == Page::Join ? addressLabel + serverAddress
                                                      : "Frag Limit: " + formatNumber("", fragLimit);
    render::printLeft(font, settingsX, secondLineY, secondLine, 1);
    // The cursor stands 2 pixels after the end of the whole line, label included. The frag limit
    // gets none, as nothing is typed there.
    if (editField == EditField::PlayerName)
        render::drawCursor(fieldCursor, font, settingsX + font.textWidth(nameLine) + 2, nameLineY);
    else if (editField == EditField::ServerAddress)
        render::drawCursor(fieldCursor, font, settingsX + font.textWidth(secondLine) + 2, secondLineY);
}
