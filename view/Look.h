#pragma once

#include "platform/Font.h"
#include "view/WorldPictures.h"

namespace view {

// What every screen draws with: the game's font and the world's pictures,
// both loaded once by whoever opened the resources (the app, a test, a
// benchmark) and handed to each draw. A screen keeps neither.
struct Look {
    const platform::Font& font;
    const WorldPictures& pictures;
};

} // namespace view
