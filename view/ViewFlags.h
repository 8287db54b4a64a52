#pragma once

namespace view {

// What the player (or the screen) chose to see beside the world itself. The
// views are given these; they keep nothing of their own.
struct ViewFlags {
    bool collisionBounds = false; // outline every collision circle and sprite square
    bool backgroundImages = true; // the star field's large faint images
};

// The backdrop of the screens of text (the menus, the high-score table): the
// stars without the large images behind the words.
constexpr ViewFlags starsOnly{false, false};

} // namespace view
