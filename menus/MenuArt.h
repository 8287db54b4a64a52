#pragma once

// Drawing shared by both menus.

// The large decorative ring the menu entries sit on, over the whole screen.
void drawMenuCurve();
