#include "menus/MenuArt.h"

#include "core/Globals.h"
#include "render/Canvas.h"

void drawMenuCurve()
{
    static const platform::Sprite& curve = resourceManager->sprite("Menu/curve");
    // The image is square; its lower quarter falls below the screen.
    render::sprite(curve, {0, 0, 1024, 1024}, render::screenFrame());
}
