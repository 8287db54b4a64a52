#pragma once

#include <cstdint>

#include "core/Screen.h"
#include "core/TimedKey.h"

// Shows the ten-place high-score table over the star field until Enter (or
// Escape). Opened from the main menu and after a qualifying game; it reads the
// file when built, so a result inserted just before shows at once.
class HighScoreScreen : public Screen {
public:
    explicit HighScoreScreen(uint32_t startTime);

    // The star field moves on; Enter closes.
    std::unique_ptr<Mode> frame(const Frame& frame) override;
    void draw() override;

    TimedKey enterKey;

private:
    void drawHeadings() const;
    void drawRows() const;
};
