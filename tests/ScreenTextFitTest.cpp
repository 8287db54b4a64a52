// Every text the game puts on screen, at the longest length it can reach,
// laid out with the game's own font where the game prints it: no glyph may
// run past an edge of the 1024 x 768 screen. Names are filled with the font's
// widest character, numbers with the largest value they can hold.
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "core/Text.h"
#include "duel/DuelGame.h"
#include "game/HighScoreScreen.h"
#include "game/HighScoreTable.h"
#include "game/Hud.h"
#include "game/SinglePlayerGame.h"
#include "menus/MainMenu.h"
#include "menus/NetSetupMenu.h"
#include "platform/Font.h"
#include "support/GlTestEnvironment.h"

using platform::Align;
using testing_support::testFont;
using testing_support::testMenuPictures;

namespace {

// The four builder functions collect texts as PlacedText records, one builder for each group of
// screens, and expectOnScreen lays each record out with the test font and compares its outermost
// glyph edges with the screen. Some texts come from the game's own classes; the rest are literals
// with fixed coordinates, which must be changed together with the code that prints them. Menu
// entries are added only after their ring has been run towards rest, because their positions are
// read from the live items.
struct PlacedText {
    std::string where;
    Align align;
    int x, y;
    std::string text;
};

// The widest of the characters a field accepts.
char widestOf(const std::string& accepted)
{
    // The accepted set must not be empty, since front() needs a first character. On equal widths
    // the earlier character stays.
    char widest = accepted.front();
    for (char c : accepted)
        if (testFont().textWidth(std::string(1, c)) > testFont().textWidth(std::string(1, widest)))
            widest = c;
    return widest;
}

std::string printable()
{
    std::string all;
    // Covers codes 32 to 126. Stopping before 127 also keeps the counter in range where char is
    // signed, as 127 is its largest value there.
    for (char c = 32; c < 127; ++c)
        all += c;
    return all;
}

// Pass a narrower set where a field takes fewer characters, as the server address does with digits
// and the dot; the default could make such a text wider than it can ever be.
std::string longest(size_t length, const std::string& accepted = printable())
{
    return std::string(length, widestOf(accepted));
}

constexpr int32_t largest = std::numeric_limits<int32_t>::max();
constexpr int messageX = screenWidth / 2, messageY = screenHeight / 2;

std::vector<PlacedText> gameTexts()
{
    // Also handed to pauseText below, so the pause text is measured around a message of four
    // lines, counting the blank one.
    const std::string gameOver = "Game Over\n\nPress R to restart\nPress Enter to return to menu";
    std::vector<PlacedText> texts = {
        {"status lines", Align::Left, 6, 6, hud::statusText(largest, largest, true, largest)},
        {"level announcement", Align::Center, messageX, messageY, formatNumber("Level: ", largest)},
        {"respawn", Align::Center, messageX, messageY, "Respawning..."},
        {"level complete", Align::Center, messageX, messageY, "Level Complete\nAccuracy Round!"},
        {"game over", Align::Center, messageX, messageY, gameOver},
        {"paused at game over", Align::Center, messageX, messageY, SinglePlayerGame::pauseText(gameOver)},
    };
    for (const char* powerUp :
         {"Shields Boosted", "Cannons Added", "Extra Life", "Empty!", "Invulnerability", "Point 2x Multiplier"})
        texts.push_back({powerUp, Align::Center, messageX, messageY, powerUp});
    SinglePlayerGame game(0);
    const std::string name = longest(HighScoreEntry::maxNameLength);
    std::copy(name.begin(), name.end(), game.name);
    texts.push_back({"name entry", Align::Center, messageX, messageY, game.nameEntryText()});
    // The plain text has to be taken before this call, because the refusal changes what the cursor
    // contributes to the next one.
    game.nameCursor.refuse();
    texts.push_back({"name entry, full", Align::Center, messageX, messageY, game.nameEntryText()});
    return texts;
}

std::vector<PlacedText> duelTexts()
{
    const std::string name = longest(DuelGame::nameSize - 1); // as long as a peer can send
    // Ends both scoreboard rows. They are right-aligned at x = 1018, so a longer name or count
    // grows towards the left edge.
    const std::string frags = formatNumber(": ", NetSetupMenu::maxFragLimit);
    std::vector<PlacedText> texts = {
        {"duel status", Align::Left, 6, 6, formatNumber("Korvane\n2 Player Duel\nFPS: ", largest)},
        {"scoreboard", Align::Right, 1018, 6, name + frags + "\n" + name + frags},
        {"host wins", Align::Center, messageX, messageY, name + " wins!\nPress R to restart\nPress Enter to quit"},
        {"joiner sees the winner", Align::Center, messageX, messageY, name + " wins!\nWaiting for server."},
    };
    for (const char* message : {"Waiting for other players.", "Round Beginning", "Go!", "Respawing...",
                                "Server Quit\nPress Enter to quit", "Client Quit - Waiting For Player"})
        texts.push_back({message, Align::Center, messageX, messageY, message});
    return texts;
}

// Takes the positions the items have at the moment of the call, so the ring must be settled first.
// The casts drop fractions of a pixel.
void addEntries(std::vector<PlacedText>& texts, const std::string& menu, MenuItemList& items)
{
    for (int i = 0; i < items.filled; ++i)
        texts.push_back({menu + " entry", Align::Left, int(items[i]->x), int(items[i]->y), items[i]->text});
}

std::vector<PlacedText> menuTexts()
{
    std::vector<PlacedText> texts = {
        {"setup title", Align::Center, messageX, 40, "Network Game Setup"},
        {"connect failed", Align::Center, messageX, 728, "Could Not Connect To Server"},
        {"hosting failed", Align::Center, messageX, 728, "Could Not Start Server"},
        {"player name", Align::Left, NetSetupMenu::settingsX, 350,
         "Player Name: " + longest(NetSetupMenu::maxTextLength)},
        {"server address", Align::Left, NetSetupMenu::settingsX, 380,
         "Server IP: " + longest(NetSetupMenu::maxTextLength, "0123456789.")},
        {"frag limit", Align::Left, NetSetupMenu::settingsX, 380,
         formatNumber("Frag Limit: ", NetSetupMenu::maxFragLimit)},
    };
    NetSetupMenu setup(0, testMenuPictures());
    for (auto edit : {NetSetupMenu::EditField::None, NetSetupMenu::EditField::PlayerName,
                      NetSetupMenu::EditField::ServerAddress, NetSetupMenu::EditField::FragLimit}) {
        setup.editField = edit;
        texts.push_back({"setup hint", Align::Left, NetSetupMenu::hintX, NetSetupMenu::hintY, setup.hintText()});
        setup.fieldCursor.refuse();
        texts.push_back(
            {"setup hint, full field", Align::Left, NetSetupMenu::hintX, NetSetupMenu::hintY, setup.hintText()});
        // A fresh cursor keeps this refusal out of the next field's plain hint.
        setup.fieldCursor = TextCursor();
    }
    // The entries where they come to rest, on each page.
    for (MenuItemList* items : {&setup.topItems, &setup.hostItems, &setup.joinItems}) {
        // One ring serves all three pages, so it starts over for each.
        setup.ring.reset(*items);
        // The limit of 1000 frames ends the loop even if the ring never comes to rest.
        for (int frame = 0; frame < 1000 && !setup.ring.atRest(); ++frame)
            setup.ring.update(*items);
        // Guarantees at least one update of the items, even when the ring is at rest straight away
        // and the loop body never runs.
        setup.ring.update(*items);
        addEntries(texts, "setup", *items);
    }
    MainMenu main(0, testMenuPictures());
    for (int frame = 0; frame < 1000 && !main.ring.atRest(); ++frame)
        main.ring.update(main.items);
    main.ring.update(main.items);
    addEntries(texts, "main menu", main.items);
    return texts;
}

std::vector<PlacedText> tableTexts()
{
    // The smallest value is the longest: -2147483648 has 11 characters, one more than the largest
    // because of its sign.
    const std::string number = formatNumber("", std::numeric_limits<int32_t>::min());
    return {
        {"table title", Align::Center, messageX, 40, "High Scores"},
        {"accuracy heading", Align::Center, 812, 100, "Accuracy Rounds"},
        {"name cell", Align::Center, 212, 510, longest(HighScoreEntry::maxNameLength)},
        {"score cell", Align::Center, 397, 510, number},
        {"accuracy cell", Align::Center, 812, 510, number},
        {"rank", Align::Right, 110, 510, "10."},
        {"table footer", Align::Center, messageX, 728, "Press Enter to continue"},
        {"accuracy legend", Align::Center, messageX, HighScoreScreen::legendY, HighScoreScreen::accuracyLegend()},
    };
}

void expectOnScreen(const std::vector<PlacedText>& texts)
{
    for (const PlacedText& placed : texts) {
        SCOPED_TRACE(placed.where + ": " + placed.text);
        // The bounds start inside out, so the first glyph on screen replaces them and an empty
        // layout leaves left at 1024 and right at 0. Text wholly off screen is still caught:
        // glyphs from 1030 to 1040 leave left at 1024 but move right to 1040, which fails the
        // right-hand check.
        float left = screenWidth, right = 0, top = screenHeight, bottom = 0;
        for (const platform::GlyphQuad& glyph : testFont().layout(placed.align, placed.x, placed.y, placed.text)) {
            left = std::min(left, glyph.left);
            right = std::max(right, glyph.right);
            top = std::min(top, glyph.top);
            bottom = std::max(bottom, glyph.bottom);
        }
        // A failure here leaves the function and skips the remaining texts, while the checks below
        // carry on, so one run reports every text that overflows.
        ASSERT_LT(left, right) << "nothing laid out";
        EXPECT_GE(left, 0.0f);
        // Touching the edge is allowed: a right edge of exactly 1024 passes.
        EXPECT_LE(right, float(screenWidth));
        EXPECT_GE(top, 0.0f);
        EXPECT_LE(bottom, float(screenHeight));
    }
}

} // namespace

TEST(ScreenTextFit, SinglePlayerTextsStayOnScreen) { expectOnScreen(gameTexts()); }

TEST(ScreenTextFit, DuelTextsStayOnScreen) { expectOnScreen(duelTexts()); }

TEST(ScreenTextFit, MenuTextsStayOnScreen) { expectOnScreen(menuTexts()); }

TEST(ScreenTextFit, HighScoreTableTextsStayOnScreen) { expectOnScreen(tableTexts()); }
