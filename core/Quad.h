#pragma once

// One textured quad showing the whole bound image, from (left, top) to
// (right, bottom) in the current model-view frame, as its own GL_QUADS batch.
void drawTexturedQuad(float left, float top, float right, float bottom);
