#include "menus/MenuArt.h"

#include "core/Pictures.h"
#include "render/Canvas.h"

MenuPictures MenuPictures::load(platform::ResourceManager& resources)
{
    return {resources.sprite(pictures::menuHeader), resources.sprite(pictures::menuCurve)};
}

void drawMenuCurve(const MenuPictures& pictures)
{
    // The image is square; its lower quarter falls below the screen.
    render::sprite(pictures.curve, {0, 0, 1024, 1024}, render::screenFrame());
}
