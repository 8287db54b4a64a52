#pragma once

namespace render {

// Sends everything queued for the frame on to OpenGL and asks the driver to
// start on it now rather than at the swap. A software renderer (llvmpipe)
// rasterises on threads of its own once a frame is handed over, so the frame
// loop can get on with other work while the picture is drawn; the swap that
// follows still shows only the finished picture.
void submit();

} // namespace render
