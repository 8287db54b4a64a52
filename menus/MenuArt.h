#pragma once

// Drawing shared by both menus.

// The large decorative ring the menu entries sit on, over the whole screen.
void drawMenuCurve();

// A thin red underline from (x, y) to (x + width, y).
void drawRedLine(float x, float y, float width);
