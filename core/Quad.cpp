/*
 * Draws in immediate mode, pairing texture corner (0, 0) with (left, top) and (1, 1) with (right,
 * bottom).
 */
#include "core/Quad.h"

#include <GL/gl.h>

void drawTexturedQuad(float left, float top, float right, float bottom)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(left, top);
    glTexCoord2f(1, 0);
    glVertex2f(right, top);
    glTexCoord2f(1, 1);
    glVertex2f(right, bottom);
    glTexCoord2f(0, 1);
    glVertex2f(left, bottom);
    glEnd();
}
