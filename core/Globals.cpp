#include "core/Globals.h"

platform::ResourceManager* resourceManager = nullptr;
platform::Font* gameFont = nullptr;
bool fullscreenFlag = true;
bool backgroundImagesVisible = true;
bool showCollisionBounds = false;
