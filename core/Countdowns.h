#pragma once

// How long the ships stand while a level of a game alone, or a round of a
// duel, is announced before play starts, in seconds. Both count it down the
// same way, so a player switching between them meets the same pause.
constexpr float introSeconds = 3.0f;
