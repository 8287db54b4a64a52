/*
 * Shows the high-score table and waits for Enter. The constructor loads the shared table and looks
 * up the row of a result just entered; frame moves the background and watches the key, while draw
 * paints the background first and the text over it. Headings and rows share the column constants,
 * so each column stays centred under its heading.
 */
#include "game/HighScoreScreen.h"

#include <cmath>

#include "core/Arena.h"
#include "core/Text.h"
#include "effects/Background.h"
#include "game/HighScoreTable.h"
#include "game/Session.h"
#include "render/Canvas.h"
#include "render/Text.h"
#include "view/EffectViews.h"
#include "view/Look.h"

using platform::Key;

namespace {

constexpr int nameColumn = 212;
constexpr int scoreColumn = 397;
constexpr int levelColumn = 567;
constexpr int accuracyColumn = 812;
constexpr int headingY = 100;
constexpr float underlineY = 125.0f;
constexpr int firstRowY = 150;
constexpr int rowSpacing = 40;
constexpr render::Colour legendColour{0.7f, 0.7f, 0.75f, 1.0f};

struct Heading {
    const char* text;
    int x;
};

constexpr Heading headings[] = {
    {"Name", nameColumn},
    {"Score", scoreColumn},
    {"Level", levelColumn},
    {"Accuracy Rounds", accuracyColumn},
};

void drawUnderline(const platform::Font& font, const Heading& heading)
{
    // The heading is centred on x, so its line starts half the text's width to the left.
    const float width = float(font.textWidth(heading.text));
    render::underline(float(heading.x) - width / 2.0f, underlineY, width);
}

// Equal results go below the ones already there, so the new one is the last
// row that matches it in every field.
int rowOf(const HighScoreEntry& wanted)
{
    // Stays -1 when nothing matches. The loop runs on after a match: equal results in rows 3 and 4
    // give 4. Names are compared as shown, because the table may hold a shortened copy of the
    // caller's name.
    int row = -1;
    for (size_t k = 0; k < highScoreCount; ++k) {
        const HighScoreEntry& held = highScores[k];
        if (held.score == wanted.score && held.level == wanted.level && held.accuracyRounds == wanted.accuracyRounds &&
            held.shownName() == wanted.shownName())
            row = int(k);
    }
    return row;
}

} // namespace

std::string HighScoreScreen::accuracyLegend()
{
    // Rounds instead of truncating, since a float product can land just under the whole
    // percentage.
    const int percent = static_cast<int>(std::lround(Session::accuracyThreshold * 100.0f));
    return formatNumber("Accuracy Rounds: levels cleared with over ", percent) + "% of shots on target";
}

HighScoreScreen::HighScoreScreen(uint32_t startTime, const HighScoreEntry* justEntered)
    : enterKey(Key::Enter, 300, startTime)
{
    // Must come before rowOf, which searches the table loaded here.
    loadHighScores();
    if (justEntered)
        highlightedRow = rowOf(*justEntered);
}

std::unique_ptr<Mode> HighScoreScreen::frame(const Frame& frame)
{
    updateBackground(frame.dt);
    if (enterKey.fire(frame))
        running = false;
    return nullptr;
}

void HighScoreScreen::draw(const view::Look& look)
{
    const platform::Font& font = look.font;
    render::clear();
    view::drawBackground(look.pictures, view::starsOnly);
    render::printCenter(font, screenWidth / 2, 40, "High Scores");
    drawHeadings(font);
    drawRows(font);
    render::printCenter(font, screenWidth / 2, legendY, accuracyLegend(), 1, legendColour);
    // A file that could not be read or saved: say so, between the rows and the hint.
    render::printCenter(font, screenWidth / 2, 620, highScoreStatus().problem);
    render::printCenter(font, screenWidth / 2, 728, "Press Enter to continue");
}

void HighScoreScreen::drawHeadings(const platform::Font& font) const
{
    for (const Heading& heading : headings)
        render::printCenter(font, heading.x, headingY, heading.text);
    for (const Heading& heading : headings)
        drawUnderline(font, heading);
}

void HighScoreScreen::drawRows(const platform::Font& font) const
{
    for (size_t k = 0; k < highScoreCount; ++k) {
        const HighScoreEntry& entry = highScores[k];
        // Row 0 is at 150 and row 9 at 150 + 9 * 40 = 510, which leaves the legend at 560 clear.
        const int y = firstRowY + rowSpacing * int(k);
        // A highlightedRow of -1 equals no row index, so then every row is white.
        const render::Colour colour = int(k) == highlightedRow ? highlightColour : render::white;
        render::printRight(font, rankRight, y, formatNumber("", int(k) + 1) + ".", 1, colour);
        render::printCenter(font, nameColumn, y, entry.shownName(), 1, colour);
        render::printCenter(font, scoreColumn, y, formatNumber("", entry.score), 1, colour);
        render::printCenter(font, levelColumn, y, formatNumber("", entry.level), 1, colour);
        render::printCenter(font, accuracyColumn, y, formatNumber("", entry.accuracyRounds), 1, colour);
    }
}
