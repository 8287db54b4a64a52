#include "menus/MenuArt.h"

#include "render/Canvas.h"

MenuPictures MenuPictures::load(platform::ResourceManager& resources)
{
    return {resources.sprite("Menu/header"), resources.sprite("Menu/curve")};
}

void drawMenuCurve(const MenuPictures& pictures)
{
    // The image is square; its lower quarter falls below the screen.
    render::sprite(pictures.curve, {0, 0, 1024, 1024}, render::screenFrame());
}
