#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Frame.h"
#include "duel/ComputerPilot.h"
#include "duel/DuelLink.h"
#include "game/HighScoreTable.h"

// What one side of a network duel got from its link in one frame: every
// answer of the link that the game goes by, so that the side can be played
// again without the network.
struct ReplayLinkFrame {
    // The link's answer to isConnected(peer), which the host's rule on
    // takeovers asks.
    struct Answer {
        DuelLink::PeerId peer = DuelLink::nobody;
        bool connected = false;

        bool operator==(const Answer& other) const { return peer == other.peer && connected == other.connected; }
    };

    std::vector<DuelLink::Arrival> arrivals; // what takeArrivals() handed over, oldest first
    std::vector<Answer> answers;             // in the order they were asked

    bool operator==(const ReplayLinkFrame& other) const
    {
        return arrivals == other.arrivals && answers == other.answers;
    }
};

// One recorded frame: how long it lasted, the controls it carried and whether
// the window had the focus. The clock of a frame is not stored; it follows
// from the start and the elapsed times before it.
struct ReplayFrame {
    uint32_t elapsedMs = 0;
    Controls controls;
    bool focused = true;
};

// Who flew one ship of a recorded duel.
struct ReplayFlier {
    // The numbers are those of the file: the first player's keys, a computer
    // pilot, the second player's keys.
    enum class Who : uint8_t { Keys = 0, Computer = 1, SecondKeys = 2 };
    Who who = Who::Keys;
    ComputerPilot::Skill skill = ComputerPilot::Skill::Easy; // of a computer pilot; Easy for a player
    std::string name;                                        // 1 to 31 bytes

    bool operator==(const ReplayFlier& other) const
    {
        return who == other.who && skill == other.skill && name == other.name;
    }
};

// What makes a duel inside one process (LocalDuel) the duel it is, beside the
// seed of the game's generator, the start time and the frames that every recording keeps.
struct ReplayDuel {
    int32_t fragLimit = 10;
    uint64_t pilotSeed = 0; // of the computer pilots' own generators
    ReplayFlier host;       // the side shown, whose frags come first
    ReplayFlier joiner;

    bool operator==(const ReplayDuel& other) const
    {
        return fragLimit == other.fragLimit && pilotSeed == other.pilotSeed && host == other.host &&
               joiner == other.joiner;
    }
};

// One side of a network duel as it was started: what the host and the joining
// side are told beside their link.
struct ReplaySide {
    std::string name;       // the player's, 0 to 31 bytes
    int32_t fragLimit = 10; // that the host offers; the joining side keeps its own unused
    bool autopilot = false; // a computer pilot flew the side's ship
    ComputerPilot::Skill skill = ComputerPilot::Skill::Easy; // of the autopilot; Easy without one
    uint64_t pilotSeed = 0;                                  // of the autopilot's generator; 0 without one
    DuelLink::PeerId host = DuelLink::nobody;                // the joining side's: the host its join reached

    bool operator==(const ReplaySide& other) const
    {
        return name == other.name && fragLimit == other.fragLimit && autopilot == other.autopilot &&
               skill == other.skill && pilotSeed == other.pilotSeed && host == other.host;
    }
};

// A recorded game: a single-player game, a duel inside one process or one side
// of a network duel, and everything that made it what it was. Each is a
// function of its seed, its start time, its frames and (a duel) its setup,
// and a side of a network duel also of what its link handed it in each
// frame, so playing these back gives the same game again.
//
// The file, every number little-endian:
//   8 bytes  the tag "KORVRPLY"
//   u32      format version
//   u32      key count (platform::Key::COUNT of the recording build)
//   u32      seed, u32 clock at the start
//   u32      frame count, u32 length in bytes of the frames
//   u32      length of the high-score table, 0 or 240 (version 2 on)
//   u32      what was played (version 3 on): 0 a single-player game, 1 a
//            duel inside one process, 2 the host of a network duel, 3 the
//            joining side of one
//   u32      length of the setup below (version 3 on): 0 for a single-player
//            game
//   table    the high-score file as it stood when the game began (version 2
//            on, when the length is 240)
//   setup    of a duel inside one process: i32 frag limit (1 to 30), u64 the
//            pilots' seed; then the host's flier and the joining side's, each
//            u8 who flies it (0 the player at the keys, 1 a computer pilot),
//            u8 the pilot's skill (0 easy, 1 normal, 2 hard; 0 for a player),
//            u8 the length of the name (1 to 31) and the name;
//            of a side of a network duel: i32 frag limit (1 to 30), u8 1 when
//            an autopilot flew the ship else 0, u8 its skill (0 without one),
//            u64 its seed (0 without one), u8 the length of the player's name
//            (0 to 31) and the name; the joining side's then u64 the peer id
//            its join got from the link (not 0)
//   frames   u32 elapsed ms, at most longestFrameMs; (version 2 on) u8 1 when
//            the window had lost the focus, else 0; the held keys, one bit
//            per key, lowest key in the lowest bit, in whole bytes; u32 press
//            count; per press a u8 key and an i32 character; a side of a
//            network duel's frame then ends with what its link took in it (u32
//            count; per arrival u64 the peer, u8 1 when it hung up else 0, u32
//            length, 0 for a hang-up, and the bytes) and the link's answers
//            to isConnected (u32 count; per answer u64 the peer, u8 1 when
//            connected else 0)
//   u32      CRC-32 of every byte before it
// Version 1, written before the table and the focus were recorded, is read
// as ever: every frame focused, played against an empty table; versions 1 and
// 2 hold single-player games. Reading is strict: a file is accepted only if it
// is exactly what encode() would write for the replay it describes, in its
// version.
//
// Kept free for what is to come, so that a reader refuses it by name today:
// flier 2, a second player at a second key set.
struct Replay {
    // What a recording holds; the numbers are those of the file.
    enum class Kind : uint32_t { SinglePlayer = 0, LocalDuel = 1, NetworkHost = 2, NetworkJoiner = 3 };

    static constexpr uint32_t formatVersion = 3;
    static constexpr uint32_t oldestVersion = 1;
    static constexpr size_t keyCount = static_cast<size_t>(platform::Key::COUNT);
    // The recorder never hands the game a frame longer than this: a longer
    // wait is a suspended machine or a stopped process, whose length means
    // nothing to a game that steps at most Frame::maxStepMs and whose timers
    // have all run out within a minute. A frame that claims more is refused,
    // so a replay can never hold the viewer in one frame for longer.
    static constexpr uint32_t longestFrameMs = 60000;

    uint32_t version = formatVersion;
    Kind kind = Kind::SinglePlayer;
    // What the duel was, when kind is LocalDuel.
    ReplayDuel duel;
    // The side, when kind is NetworkHost or NetworkJoiner.
    ReplaySide side;
    uint32_t seed = 0;
    uint32_t startTime = 0;
    // The table the game was played against; none for a version 1 file.
    std::optional<HighScoreTable> table;
    std::vector<ReplayFrame> frames;
    // Of a side of a network duel, frame by frame, what its link gave; a
    // frame past the end of these got nothing. Empty for anything else.
    std::vector<ReplayLinkFrame> links;
    // The link brought more than a recording keeps (TapLink::maxKeptBytes):
    // what is kept is not the whole duel, and is not written.
    bool incomplete = false;

    // What the link gave in the frame of that index, kept for it; the frame
    // must have been added.
    ReplayLinkFrame& linkFrame(size_t frame);

    // In the replay's own version; throws platform::Error for a version this
    // build cannot write, a frame longer than longestFrameMs, a table or a
    // frame without the focus in version 1, a duel before version 3, a duel
    // the reader would refuse (a frag limit or a name out of range), link
    // answers for frames that are not there or of anything but a side of a
    // network duel, or an incomplete recording.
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

    // A side of a network duel, whose frames carry what its link gave.
    bool ofNetworkSide() const { return kind == Kind::NetworkHost || kind == Kind::NetworkJoiner; }
};
