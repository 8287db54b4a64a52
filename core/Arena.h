#pragma once

#include "platform/Display.h"

// The fixed logical screen that everything is drawn on, and the arena laid
// over it: arena coordinates are pixels from the screen centre, so screen
// point = (x + arenaHalfWidth, y + arenaHalfHeight).
constexpr int screenWidth = platform::Display::logicalWidth;
constexpr int screenHeight = platform::Display::logicalHeight;
constexpr float arenaWidth = static_cast<float>(screenWidth);
constexpr float arenaHeight = static_cast<float>(screenHeight);
constexpr float arenaHalfWidth = arenaWidth / 2.0f;
constexpr float arenaHalfHeight = arenaHeight / 2.0f;
