#pragma once

class StarField;

// The backdrop behind every screen: two layers of twinkling stars built at
// program initialisation (before the random generator is seeded, so the sky is
// the same on every run) and one large faint image per layer. This is only
// their state; the view layer draws them (view::drawBackground), for each
// screen with or without the images as that screen chooses.

// Advances the twinkle of both layers by dt seconds.
void updateBackground(float dt);

// Puts both layers back as they were built, with no twinkle step taken. The
// game never needs to; tests do, so that a picture of the sky does not depend
// on how many frames earlier tests in the same process drew.
void restoreBuiltBackground();

// Layer 0 or 1, for inspection and for the view that draws them.
const StarField& backgroundLayer(int index);
