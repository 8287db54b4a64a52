#pragma once

#include "core/Mode.h"

// A full-screen mode that is not a game session (the menus and the high-score
// screen): it runs until it clears `running` or Escape leaves it.
class Screen : public Mode {
public:
    bool isRunning() const override { return running; }

protected:
    bool running = true;
};
