#include "game/HighScoreScreen.h"

#include <GL/gl.h>

#include "core/Arena.h"
#include "core/Globals.h"
#include "core/Text.h"
#include "effects/Background.h"
#include "game/HighScoreTable.h"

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
    float halfWidth = float(gameFont->textWidth(heading.text)) / 2.0f;
    glBegin(GL_LINE_LOOP);
    glVertex2f(float(heading.x) - halfWidth, underlineY);
    glVertex2f(float(heading.x) + halfWidth, underlineY);
    glEnd();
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawBackground();
    gameFont->printCenter(screenWidth / 2, 40, "High Scores");
    drawHeadings();
    drawRows();
    // A file that could not be read or saved: say so, between the rows and the hint.
    gameFont->printCenter(screenWidth / 2, 620, highScoreStatus().problem);
    gameFont->printCenter(screenWidth / 2, 728, "Press Enter to continue");
}

void HighScoreScreen::drawHeadings() const
{
    for (const Heading& heading : headings)
        gameFont->printCenter(heading.x, headingY, heading.text);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0, 0, 0.8f);
    glLineWidth(1);
    for (const Heading& heading : headings)
        drawUnderline(heading);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

void HighScoreScreen::drawRows() const
{
    for (size_t k = 0; k < highScoreCount; ++k) {
        const HighScoreEntry& entry = highScores[k];
        int y = firstRowY + rowSpacing * int(k);
        gameFont->printCenter(nameColumn, y, entry.shownName());
        gameFont->printCenter(scoreColumn, y, formatNumber("", entry.score));
        gameFont->printCenter(levelColumn, y, formatNumber("", entry.level));
        gameFont->printCenter(accuracyColumn, y, formatNumber("", entry.accuracyRounds));
    }
}
