#pragma once

// A full-screen mode that is not a game session (the menus and the high-score
// screen). run() is the screen's own frame loop; it sets running on entry and
// returns once the screen clears it or Escape is held.
class Screen {
public:
    virtual ~Screen() = default;
    virtual void run() = 0;
    virtual void draw() = 0;

protected:
    bool running = false;
};
