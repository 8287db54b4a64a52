#pragma once

// OpenGL ES 2.0 in the browser, OpenGL 2.1 on the desktop: the drawing layer
// uses only what the two share, so one header serves both.
#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
