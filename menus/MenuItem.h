#pragma once

#include <string>

// One menu entry: its label, where it is printed, and (in the main menu) its
// fixed angle on the ring.
struct MenuItem {
    MenuItem(const std::string& text, float angle) : text(text), angle(angle) {}

    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    float angle = 0.0f; // degrees
};
