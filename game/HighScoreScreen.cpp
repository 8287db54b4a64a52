#include "game/HighScoreScreen.h"


#include "core/Arena.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "effects/Background.h"
#include "game/HighScoreTable.h"
#include "render/Canvas.h"
#include "render/Text.h"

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

void drawUnderline(const Heading& heading)
{
    const float width = float(gameFont->textWidth(heading.text));
    render::underline(float(heading.x) - width / 2.0f, underlineY, width);
}

} // namespace

HighScoreScreen::HighScoreScreen(uint32_t startTime) : enterKey(Key::Enter, 300, startTime) { loadHighScores(); }

std::unique_ptr<Mode> HighScoreScreen::frame(const Frame& frame)
{
    backgroundImagesVisible = false;
    updateBackground(frame.dt);
    if (enterKey.fire(frame))
        running = false;
    return nullptr;
}

void HighScoreScreen::draw()
{
    render::clear();
    drawBackground();
    render::printCenter(screenWidth / 2, 40, "High Scores");
    drawHeadings();
    drawRows();
    render::printCenter(screenWidth / 2, 728, "Press Enter to continue");
}

void HighScoreScreen::drawHeadings() const
{
    for (const Heading& heading : headings)
        render::printCenter(heading.x, headingY, heading.text);
    for (const Heading& heading : headings)
        drawUnderline(heading);
}

void HighScoreScreen::drawRows() const
{
    for (size_t k = 0; k < highScoreCount; ++k) {
        const HighScoreEntry& entry = highScores[k];
        int y = firstRowY + rowSpacing * int(k);
        render::printCenter(nameColumn, y, entry.shownName());
        render::printCenter(scoreColumn, y, formatNumber("", entry.score));
        render::printCenter(levelColumn, y, formatNumber("", entry.level));
        render::printCenter(accuracyColumn, y, formatNumber("", entry.accuracyRounds));
    }
}
