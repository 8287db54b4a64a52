#pragma once

#include "platform/ResourceManager.h"

// The few application-wide objects that every part of the game reaches directly.
extern platform::ResourceManager* resourceManager; // opened on resource.dat at start-up
extern bool fullscreenFlag;                        // true until "fullscreen.fix" is found
extern bool backgroundImagesVisible;               // the star field's large images
extern bool showCollisionBounds;                   // world objects outline their collision circles
