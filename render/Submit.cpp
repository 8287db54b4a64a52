/*
 * Empties the quad queue before glFlush, which pushes on only commands already issued.
 */
#include "render/Submit.h"

#include "render/Canvas.h"
#include "render/Gl.h"

namespace render {

void submit()
{
    flush();
    glFlush();
}

} // namespace render
