#pragma once

#include "platform/ResourceManager.h"
#include "platform/Sprite.h"

// Pictures and drawing shared by both menus.

// The menus' own pictures, looked up once in the resources the app loaded
// and handed to the menus that show them.
struct MenuPictures {
    const platform::Sprite& header; // the game's name, left of the ring
    const platform::Sprite& curve;  // the ring the entries sit on

    static MenuPictures load(platform::ResourceManager& resources);
};

// The large decorative ring the menu entries sit on, over the whole screen.
void drawMenuCurve(const MenuPictures& pictures);
