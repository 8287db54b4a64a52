#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Frame.h"
#include "game/HighScoreTable.h"

// One recorded frame: how long it lasted, the controls it carried and whether
// the window had the focus. The clock of a frame is not stored; it follows
// from the start and the elapsed times before it.
struct ReplayFrame {
    uint32_t elapsedMs = 0;
    Controls controls;
    bool focused = true;
};

// A recorded single-player game: everything that made it what it was. A game
// is a function of its seed, its start time and its frames, so playing these
// back gives the same game again.
//
// The file, every number little-endian:
//   8 bytes  the tag "KORVRPLY"
//   u32      format version
//   u32      key count (platform::Key::COUNT of the recording build)
//   u32      seed, u32 clock at the start
//   u32      frame count, u32 length in bytes of the frames
//   u32      length of the high-score table, 0 or 240 (version 2 on)
//   table    the high-score file as it stood when the game began (version 2
//            on, when the length is 240)
//   frames   u32 elapsed ms, at most longestFrameMs; (version 2 on) u8 1 when
//            the window had lost the focus, else 0; the held keys, one bit
//            per key, lowest key in the lowest bit, in whole bytes; u32 press
//            count; per press a u8 key and an i32 character
//   u32      CRC-32 of every byte before it
// Version 1, written before the table and the focus were recorded, is read
// as ever: every frame focused, played against an empty table. Reading is
// strict: a file is accepted only if it is exactly what encode() would write
// for the replay it describes, in its version.
struct Replay {
    static constexpr uint32_t formatVersion = 2;
    static constexpr uint32_t oldestVersion = 1;
    static constexpr size_t keyCount = static_cast<size_t>(platform::Key::COUNT);
    // The recorder never hands the game a frame longer than this: a longer
    // wait is a suspended machine or a stopped process, whose length means
    // nothing to a game that steps at most Frame::maxStepMs and whose timers
    // have all run out within a minute. A frame that claims more is refused,
    // so a replay can never hold the viewer in one frame for longer.
    static constexpr uint32_t longestFrameMs = 60000;

    uint32_t version = formatVersion;
    uint32_t seed = 0;
    uint32_t startTime = 0;
    // The table the game was played against; none for a version 1 file.
    std::optional<HighScoreTable> table;
    std::vector<ReplayFrame> frames;

    // In the replay's own version; throws platform::Error for a version this
    // build cannot write, a frame longer than longestFrameMs, or a table or a
    // frame without the focus in version 1.
    std::vector<uint8_t> encode() const;
    // Throws platform::Error naming `name` and what is wrong when the bytes
    // are not a whole, undamaged replay of this format and this key list.
    // Counts in the file are believed only as far as the bytes present bear
    // them out, so a lying count cannot make it read or allocate too much.
    static Replay parse(const std::vector<uint8_t>& bytes, const std::string& name = "replay");

    // The file at `path`; throws platform::Error as parse() does, or when it
    // cannot be read.
    static Replay read(const std::string& path);
    // Replaces the file at `path` as a whole, never leaving half a file;
    // throws platform::Error when it cannot.
    void write(const std::string& path) const;

    // The CRC-32 (as zip and PNG have it) that ends a file, over every byte
    // before it.
    static uint32_t checksum(const uint8_t* data, size_t size);
};
