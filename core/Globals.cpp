/*
 * Defines the shared globals with the values they hold until changed.
 */
#include "core/Globals.h"

platform::ResourceManager* resourceManager = nullptr;
bool fullscreenFlag = true;
bool backgroundImagesVisible = true;
bool showCollisionBounds = false;
