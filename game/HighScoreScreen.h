#pragma once

#include <cstdint>
#include <string>

#include "core/Screen.h"
#include "core/TimedKey.h"
#include "platform/Font.h"
#include "render/Colour.h"

struct HighScoreEntry;

// Shows the ten-place high-score table over the star field until Enter (or
// Escape). Opened from the main menu and after a qualifying game; it reads the
// file when built, so a result inserted just before shows at once, and after a
// game the row of that result stands out in its own colour.
class HighScoreScreen : public Screen {
public:
    static constexpr render::Colour highlightColour{1.0f, 0.8f, 0.25f, 1.0f};
    static constexpr int rankRight = 110; // right end of the "1." to "10." column
    static constexpr int legendY = 560;   // under the rows: what the last column counts

    explicit HighScoreScreen(uint32_t startTime, const HighScoreEntry* justEntered = nullptr);

    // The star field moves on; Enter closes.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw(const view::Look& look) override;
    // The line under the table that says what an accuracy round is.
    static std::string accuracyLegend();

    TimedKey enterKey;
    int highlightedRow = -1; // the row of the result just entered, if it is in the table

private:
    void drawHeadings(const platform::Font& font) const;
    void drawRows(const platform::Font& font) const;
};
