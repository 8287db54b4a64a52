#include "menus/MenuArt.h"

#include <GL/gl.h>

#include "core/Globals.h"
#include "core/Quad.h"
#include "platform/Texture.h"

void drawMenuCurve()
{
    static platform::Texture curve = resourceManager->texture("Menu/curve");
    glColor3f(1, 1, 1);
    curve.bind();
    // The image is square; its lower quarter falls below the screen.
    drawTexturedQuad(0, 0, 1024, 1024);
}

void drawRedLine(float x, float y, float width)
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 0, 0, 0.8f);
    glLineWidth(1);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x, y);
    glVertex2f(x + width, y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
