#pragma once

// The game's soundtrack, composed here as note tables and synthesised like the
// effects: a bass line, a lead, chords, an arpeggio and drums, each piece in a
// key and at a tempo of its own. Every piece is rendered as a circle: a note
// or an echo that rings past the last bar sounds on over the first, exactly as
// it would when the piece plays again, so the loop has no seam to hear.

#include "Synth.h"

namespace sound {

Samples menuTheme();
Samples gameThemeCalm();    // the first levels
Samples gameThemeDriving(); // the later levels
Samples duelTheme();

} // namespace sound
