#pragma once

#include "app/Screen.h"
#include "app/TimedKey.h"

// Shows the ten-place high-score table over the star field until Enter (or
// Escape). Opened from the main menu and after a qualifying game; it reads the
// file when built, so a result inserted just before shows at once.
class HighScoreScreen : public Screen {
public:
    HighScoreScreen();

    void run() override;
    void draw() override;

    // One frame after the Escape test: background, drawing, Enter.
    void step();

    bool isRunning() const { return running; }

    TimedKey enterKey;

private:
    void drawHeadings() const;
    void drawRows() const;
};
