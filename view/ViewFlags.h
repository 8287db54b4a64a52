#pragma once

namespace view {

// What the player (or the screen) chose to see beside the world itself. The
// views are given these; they keep nothing of their own.
struct ViewFlags {
    bool collisionBounds = false; // outline every collision circle and sprite square
    bool backgroundImages = true; // the star field's large faint images
};

} // namespace view
