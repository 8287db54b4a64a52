/*
 * Turns a Replay into one block of bytes and back. encode() appends the header, the high-score
 * table, the setup, the frames and a checksum over all of it, in that order; parse() checks
 * header, sizes and checksum before SetupReader and FrameReader take their sections. What the put
 * functions write has to match those readers byte for byte, so a change to one side needs the same
 * change on the other. Problems found on either side are thrown as platform::Error, and those from
 * parsing start with the name it was given.
 */
#include "app/Replay.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/Error.h"
#include "platform/File.h"

using platform::Key;

namespace {

constexpr std::array<uint8_t, 8> tag = {'K', 'O', 'R', 'V', 'R', 'P', 'L', 'Y'};
// The tag and six 32-bit fields, 32 bytes: version at 8, key count at 12, seed at 16, start time
// at 20, frame count at 24 and the length of the frames at 28.
constexpr size_t headerSize = tag.size() + 6 * 4;
constexpr size_t tableLengthSize = 4; // version 2 on
constexpr size_t kindSize = 2 * 4;    // version 3 on: what was played and the length of its setup
// The table's length is at 32, so the kind is at 36 and the setup's length at 40; the header of
// version 3 is 44 bytes.
constexpr size_t kindOffset = headerSize + tableLengthSize;
constexpr size_t longestName = 31; // DuelGame::nameSize less its end
constexpr size_t checksumSize = 4;
// One bit a key, rounded up to whole bytes: 10 keys would take 2.
constexpr size_t heldBytes = (Replay::keyCount + 7) / 8;
constexpr size_t pressSize = 1 + 4;
constexpr size_t arrivalHeadSize = 8 + 1 + 4; // the peer, whether it hung up, the length
constexpr size_t answerSize = 8 + 1;
constexpr size_t linkCountsSize = 2 * 4; // of a side of a network duel: arrivals and answers

// The bytes a frame gives to the window's focus in a version.
size_t focusBytes(uint32_t version) { return version >= 2 ? 1 : 0; }
// A frame without presses (and, of a side of a network duel, with nothing
// from its link).
size_t smallestFrameSize(uint32_t version, bool network)
{
    // The elapsed time, the focus, the held keys and the count of presses. parse() bounds the
    // frame count with this size and readFrame() demands it up front, so it must equal what
    // putFrame() writes for an empty frame; a larger value would refuse good files.
    return 4 + focusBytes(version) + heldBytes + 4 + (network ? linkCountsSize : 0);
}

// Takes the raw number, because parse() needs the answer before it has a Replay whose
// ofNetworkSide() it could ask.
bool isNetworkKind(uint32_t kind) { return kind == 2 || kind == 3; }
constexpr size_t bodyLengthOffset = headerSize - 4;

// Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The caller makes sure that four bytes are there. Each byte is widened before the shift, since a
// promoted signed int could not hold a top byte of 0x80 or more shifted by 24.
uint32_t getU32(const uint8_t* in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

void putU64(std::vector<uint8_t>& out, uint64_t value)
{
    putU32(out, static_cast<uint32_t>(value));
    putU32(out, static_cast<uint32_t>(value >> 32));
}

// The low word comes first, as putU64() writes it. The high word is widened before the shift, as a
// 32-bit value cannot be shifted by 32.
uint64_t getU64(const uint8_t* in) { return getU32(in) | static_cast<uint64_t>(getU32(in + 4)) << 32; }

// A count above 32 bits is refused, not cut short, since a shortened count would put the reader
// out of step with the bytes that follow.
void putCount(std::vector<uint8_t>& out, size_t count, const char* what)
{
    if (count > std::numeric_limits<uint32_t>::max())
        throw platform::Error("A replay cannot keep " + std::to_string(count) + " " + what + " in one frame");
    putU32(out, static_cast<uint32_t>(count));
}

// Arrivals first, then answers, each list behind its own count and in its own order; readLink() is
// the counterpart.
void putLink(std::vector<uint8_t>& out, const ReplayLinkFrame& link)
{
    putCount(out, link.arrivals.size(), "arrivals");
    for (const DuelLink::Arrival& arrival : link.arrivals) {
        // readLink() refuses a hang-up with a length other than 0, so such a file is not written
        // in the first place.
        if (arrival.hungUp && !arrival.packet.empty())
            throw platform::Error("A replay cannot keep a hang-up that carries a packet");
        putU64(out, arrival.from);
        out.push_back(arrival.hungUp ? 1 : 0);
        putCount(out, arrival.packet.size(), "bytes of a packet");
        out.insert(out.end(), arrival.packet.begin(), arrival.packet.end());
    }
    putCount(out, link.answers.size(), "answers of the link");
    for (const ReplayLinkFrame::Answer& answer : link.answers) {
        putU64(out, answer.peer);
        out.push_back(answer.connected ? 1 : 0);
    }
}

// `link` is what the frame's link gave, for a side of a network duel.
void putFrame(std::vector<uint8_t>& out, const ReplayFrame& frame, uint32_t version, const ReplayLinkFrame* link)
{
    // Never a file that the reader would refuse.
    if (frame.elapsedMs > Replay::longestFrameMs)
        throw platform::Error("A replay cannot keep a frame of " + std::to_string(frame.elapsedMs) +
                              " ms, longer than the " + std::to_string(Replay::longestFrameMs) + " ms it may hold");
    putU32(out, frame.elapsedMs);
    // Stored the other way round: 0 with the focus, 1 without. Version 1 has no byte for it, so it
    // can only hold frames that had the focus.
    if (focusBytes(version) > 0)
        out.push_back(frame.focused ? 0 : 1);
    else if (!frame.focused)
        throw platform::Error("A replay of format version 1 cannot keep a frame without the focus");
    // Lowest bit first: key 10 is bit 2 of byte 1. Bits beyond the last key stay 0, which
    // readHeld() insists on.
    std::array<uint8_t, heldBytes> held{};
    for (size_t k = 0; k < Replay::keyCount; ++k)
        if (frame.controls.held()[k])
            held[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    out.insert(out.end(), held.begin(), held.end());
    putU32(out, static_cast<uint32_t>(frame.controls.presses().size()));
    for (const KeyPress& press : frame.controls.presses()) {
        out.push_back(static_cast<uint8_t>(press.key));
        // The cast keeps the bits of a negative character, and readPress() casts them back.
        putU32(out, static_cast<uint32_t>(press.character));
    }
    // For other recordings nothing is written, not even zero counts, because the reader looks for
    // these bytes only in a network duel.
    if (link)
        putLink(out, *link);
}

// Three bytes and then the name, so a name of 5 bytes makes 8. The skill goes out as 0 for
// everyone but a computer pilot, as readFlier() accepts nothing else there.
void putFlier(std::vector<uint8_t>& out, const ReplayFlier& flier)
{
    if (flier.name.empty() || flier.name.size() > longestName)
        throw platform::Error("A replay cannot keep a duel name of " + std::to_string(flier.name.size()) +
                              " bytes; a name has 1 to " + std::to_string(longestName));
    out.push_back(static_cast<uint8_t>(flier.who));
    out.push_back(flier.who == ReplayFlier::Who::Computer ? static_cast<uint8_t>(flier.skill) : 0);
    out.push_back(static_cast<uint8_t>(flier.name.size()));
    out.insert(out.end(), flier.name.begin(), flier.name.end());
}

// The same range that SetupReader enforces, for both sorts of duel.
void checkFragLimit(int32_t fragLimit)
{
    if (fragLimit < 1 || fragLimit > 30)
        throw platform::Error("A replay cannot keep a duel to " + std::to_string(fragLimit) + " frags");
}

// Fifteen fixed bytes, the name, and for the joining side the 8-byte host: a joiner with a 5-byte
// name takes 28. The name may be empty here, unlike a flier's. Without the autopilot, skill and
// seed are written as 0 whatever the side holds, since readSide() refuses other values.
void putSide(std::vector<uint8_t>& out, const ReplaySide& side, bool joiner)
{
    checkFragLimit(side.fragLimit);
    if (side.name.size() > longestName)
        throw platform::Error("A replay cannot keep a player's name of " + std::to_string(side.name.size()) +
                              " bytes; a name has at most " + std::to_string(longestName));
    if (joiner && side.host == DuelLink::nobody)
        throw platform::Error("A replay of the joining side cannot keep a join that reached nobody");
    putU32(out, static_cast<uint32_t>(side.fragLimit));
    out.push_back(side.autopilot ? 1 : 0);
    out.push_back(side.autopilot ? static_cast<uint8_t>(side.skill) : 0);
    putU64(out, side.autopilot ? side.pilotSeed : 0);
    out.push_back(static_cast<uint8_t>(side.name.size()));
    out.insert(out.end(), side.name.begin(), side.name.end());
    if (joiner)
        putU64(out, side.host);
}

// The setup of what was played, as the file holds it after the table.
std::vector<uint8_t> setupBytes(const Replay& replay)
{
    std::vector<uint8_t> out;
    // parse() refuses a single-player game whose setup length is not 0, so this must stay empty.
    if (replay.kind == Replay::Kind::SinglePlayer)
        return out;
    if (replay.ofNetworkSide()) {
        putSide(out, replay.side, replay.kind == Replay::Kind::NetworkJoiner);
        return out;
    }
    const ReplayDuel& duel = replay.duel;
    checkFragLimit(duel.fragLimit);
    putU32(out, static_cast<uint32_t>(duel.fragLimit));
    putU32(out, static_cast<uint32_t>(duel.pilotSeed));
    putU32(out, static_cast<uint32_t>(duel.pilotSeed >> 32));
    putFlier(out, duel.host);
    putFlier(out, duel.joiner);
    return out;
}

// Reads the setup of a duel inside one process, every byte of it and no more.
class SetupReader {
public:
    // Keeps references to the bytes and the name, so both must outlive the reader. One reader
    // serves one call of readDuel() or readSide(), as either uses up the whole range.
    SetupReader(const std::vector<uint8_t>& bytes, size_t begin, size_t end, const std::string& name)
        : bytes_(bytes),
          at_(begin),
          end_(end),
          name_(name)
    {
    }

    ReplayDuel readDuel()
    {
        ReplayDuel duel;
        need(4 + 8, "its frag limit and seed");
        // Read as signed, so a stored 0xFFFFFFFF becomes -1 and fails the range check below.
        const int32_t fragLimit = static_cast<int32_t>(getU32(&bytes_[at_]));
        if (fragLimit < 1 || fragLimit > 30)
            throw fail("its duel is to " + std::to_string(fragLimit) + " frags, not 1 to 30");
        duel.fragLimit = fragLimit;
        duel.pilotSeed = getU32(&bytes_[at_ + 4]) | static_cast<uint64_t>(getU32(&bytes_[at_ + 8])) << 32;
        at_ += 12;
        duel.host = readFlier("host");
        duel.joiner = readFlier("joining side");
        // The length in the header and the contents must agree exactly; bytes left over mean that
        // one of them is wrong.
        if (at_ != end_)
            throw fail("its duel setup holds " + std::to_string(end_ - at_) + " bytes after its two fliers");
        return duel;
    }

    // Mirrors putSide(): frag limit at 0, autopilot at 4, skill at 5, seed at 6 and the name's
    // length at 14, with the name from 15 on.
    ReplaySide readSide(bool joiner)
    {
        const std::string which = joiner ? "joining side" : "host";
        ReplaySide side;
        need(4 + 1 + 1 + 8 + 1, "the " + which + "'s frag limit, autopilot and name");
        side.fragLimit = static_cast<int32_t>(getU32(&bytes_[at_]));
        if (side.fragLimit < 1 || side.fragLimit > 30)
            throw fail("its " + which + " offers a duel to " + std::to_string(side.fragLimit) + " frags, not 1 to 30");
        const uint8_t autopilot = bytes_[at_ + 4];
        const uint8_t skill = bytes_[at_ + 5];
        side.pilotSeed = getU64(&bytes_[at_ + 6]);
        const size_t length = bytes_[at_ + 14];
        at_ += 15;
        if (autopilot > 1)
            throw fail("the " + which + "'s autopilot is given as " + std::to_string(autopilot) + ", neither 0 nor 1");
        side.autopilot = autopilot == 1;
        // Checked before the cast to Skill. Without a pilot only zeros pass, which is what
        // putSide() writes then.
        if (skill > 2 || (!side.autopilot && (skill != 0 || side.pilotSeed != 0)))
            throw fail("the " + which + "'s autopilot has skill " + std::to_string(skill) +
                       (side.autopilot ? "" : " and a seed without a pilot"));
        side.skill = static_cast<ComputerPilot::Skill>(skill);
        if (length > longestName)
            throw fail("the " + which + "'s name is " + std::to_string(length) + " bytes, more than " +
                       std::to_string(longestName));
        // The length comes from the file, so it is held against the bytes left before iterators
        // are formed from it.
        need(length, "the " + which + "'s name");
        side.name.assign(bytes_.begin() + static_cast<long>(at_), bytes_.begin() + static_cast<long>(at_ + length));
        at_ += length;
        if (joiner) {
            need(8, "the host its join reached");
            side.host = getU64(&bytes_[at_]);
            at_ += 8;
            if (side.host == DuelLink::nobody)
                throw fail("its joining side's join reached nobody (peer 0)");
        }
        if (at_ != end_)
            throw fail("its " + which + "'s setup holds " + std::to_string(end_ - at_) + " bytes after its end");
        return side;
    }

private:
    // Who flies, the skill and the name's length take a byte each, then comes the name. Both enum
    // bytes are checked to be 0 to 2 before they are cast.
    ReplayFlier readFlier(const std::string& which)
    {
        need(3, "the " + which + "'s flier");
        ReplayFlier flier;
        const uint8_t who = bytes_[at_];
        const uint8_t skill = bytes_[at_ + 1];
        const size_t length = bytes_[at_ + 2];
        at_ += 3;
        if (who > 2)
            throw fail("the " + which + "'s ship is flown by " + std::to_string(who) +
                       ", not 0 (the keys), 1 (a computer pilot) or 2 (the second player's keys)");
        flier.who = static_cast<ReplayFlier::Who>(who);
        if (skill > 2 || (flier.who != ReplayFlier::Who::Computer && skill != 0))
            throw fail("the " + which + "'s pilot has skill " + std::to_string(skill));
        flier.skill = static_cast<ComputerPilot::Skill>(skill);
        if (length == 0 || length > longestName)
            throw fail("the " + which + "'s name is " + std::to_string(length) + " bytes, not 1 to " +
                       std::to_string(longestName));
        need(length, "the " + which + "'s name");
        flier.name.assign(bytes_.begin() + static_cast<long>(at_), bytes_.begin() + static_cast<long>(at_ + length));
        at_ += length;
        return flier;
    }

    // Has to come before each read, as the reads themselves check no bounds.
    void need(size_t count, const std::string& what) const
    {
        if (end_ - at_ < count)
            throw fail("its duel setup ends before " + what);
    }

    platform::Error fail(const std::string& why) const { return platform::Error(name_ + ": " + why); }

    const std::vector<uint8_t>& bytes_;
    // The next byte to read. It never passes end_, because need() comes before each advance, and
    // so end_ - at_ cannot wrap around.
    size_t at_;
    const size_t end_;
    const std::string& name_;
};

// Reads the frames of a replay whose header and checksum have been checked.
// Every read is bounded by the end of the frames, so a count that lies can
// only make the replay refused.
class FrameReader {
public:
    // `version` and `network` decide which bytes a frame has, so they must be those the file was
    // written with. The bytes and the name are kept by reference.
    FrameReader(const std::vector<uint8_t>& bytes, size_t begin, size_t end, uint32_t version, bool network,
                const std::string& name)
        : bytes_(bytes),
          at_(begin),
          end_(end),
          version_(version),
          network_(network),
          name_(name)
    {
    }

    // The links' frames are read into `links` for a side of a network duel.
    std::vector<ReplayFrame> readAll(uint32_t count, std::vector<ReplayLinkFrame>& links)
    {
        std::vector<ReplayFrame> frames;
        frames.reserve(count); // bounded by the caller: count frames fit in the bytes
        if (network_)
            links.reserve(count);
        // For a network duel, links gains one entry with each frame, so both lists share their
        // index.
        for (uint32_t i = 0; i < count; ++i)
            frames.push_back(readFrame(i, links));
        // A frame count that is too low shows here, with data left over; one that is too high
        // makes readFrame() run out of bytes.
        if (at_ != end_)
            throw fail("its " + std::to_string(count) + " frames end " + std::to_string(end_ - at_) +
                       " bytes before the frame data does (wrong frame count)");
        return frames;
    }

private:
    ReplayFrame readFrame(uint32_t index, std::vector<ReplayLinkFrame>& links)
    {
        const std::string which = "frame " + std::to_string(index);
        // Covers every fixed field up to the count of presses, so u32(), readFocus() and
        // readHeld() need no checks of their own.
        if (end_ - at_ < smallestFrameSize(version_, network_))
            throw fail(which + " is cut off: the frame data ends before it (wrong frame count)");
        ReplayFrame frame;
        frame.elapsedMs = u32();
        if (frame.elapsedMs > Replay::longestFrameMs)
            throw fail(which + " lasts " + std::to_string(frame.elapsedMs) + " ms, longer than the " +
                       std::to_string(Replay::longestFrameMs) + " ms any recording holds");
        if (focusBytes(version_) > 0)
            frame.focused = readFocus(which);
        readHeld(frame.controls, which);
        const uint32_t presses = u32();
        // Compares counts, not a product of a number from the file that might overflow. With 12
        // bytes left, at most 2 presses of 5 bytes pass.
        if (presses > (end_ - at_) / pressSize)
            throw fail(which + " claims " + std::to_string(presses) + " key presses, more than its bytes hold");
        for (uint32_t p = 0; p < presses; ++p)
            readPress(frame.controls, which);
        if (network_) {
            links.emplace_back();
            readLink(links.back(), which);
        }
        return frame;
    }

    // Each count is believed only as far as the bytes left can hold it.
    void readLink(ReplayLinkFrame& link, const std::string& which)
    {
        // Checked again, because the presses may have used the bytes that the smallest frame size
        // had set aside for these counts.
        needLink(4, which);
        const uint32_t arrivals = u32();
        // Comes before the reserve, so that a false count cannot ask for a huge block of memory.
        // With 40 bytes left, at most 3 arrivals pass, at 13 bytes for each head.
        if (arrivals > (end_ - at_) / arrivalHeadSize)
            throw fail(which + " claims " + std::to_string(arrivals) + " arrivals, more than its bytes hold");
        link.arrivals.reserve(arrivals);
        for (uint32_t a = 0; a < arrivals; ++a) {
            const std::string arrival = which + " arrival " + std::to_string(a);
            // The check of the count allowed only for empty packets; the packets read so far may
            // have taken the bytes of this head.
            needLink(arrivalHeadSize, arrival);
            DuelLink::Arrival taken;
            taken.from = getU64(bytes_.data() + at_);
            at_ += 8;
            const uint8_t hungUp = bytes_[at_++];
            if (hungUp > 1)
                throw fail(arrival + " gives its hang-up as " + std::to_string(hungUp) + ", neither 0 nor 1");
            taken.hungUp = hungUp == 1;
            const uint32_t length = u32();
            if (taken.hungUp && length != 0)
                throw fail(arrival + " is a hang-up that carries " + std::to_string(length) + " bytes");
            // Held against the bytes left, so that at_ + length stays within the frame data.
            if (length > end_ - at_)
                throw fail(arrival + " claims " + std::to_string(length) + " bytes, more than the frame data holds");
            taken.packet.assign(bytes_.begin() + static_cast<long>(at_),
                                bytes_.begin() + static_cast<long>(at_ + length));
            at_ += length;
            link.arrivals.push_back(std::move(taken));
        }
        needLink(4, which + "'s answers of the link");
        const uint32_t answers = u32();
        // Answers have a fixed size of 9 bytes, so this one check covers the whole loop below.
        if (answers > (end_ - at_) / answerSize)
            throw fail(which + " claims " + std::to_string(answers) + " answers of the link, more than its bytes hold");
        link.answers.reserve(answers);
        for (uint32_t a = 0; a < answers; ++a) {
            ReplayLinkFrame::Answer answer;
            answer.peer = getU64(bytes_.data() + at_);
            const uint8_t connected = bytes_[at_ + 8];
            at_ += answerSize;
            if (connected > 1)
                throw fail(which + " answer " + std::to_string(a) + " gives a connection as " +
                           std::to_string(connected) + ", neither 0 nor 1");
            answer.connected = connected == 1;
            link.answers.push_back(answer);
        }
    }

    void needLink(size_t count, const std::string& what) const
    {
        if (end_ - at_ < count)
            throw fail(what + " is cut off: the frame data ends inside what its link took");
    }

    // Undoes the inversion of putFrame(): 0 means the window had the focus.
    bool readFocus(const std::string& which)
    {
        const uint8_t lost = bytes_[at_++];
        if (lost > 1)
            throw fail(which + " gives the window's focus as " + std::to_string(lost) + ", neither 0 nor 1");
        return lost == 0;
    }

    void readHeld(Controls& controls, const std::string& which)
    {
        // Goes through the unused bits of the last byte as well, so that one set there is refused.
        // With 10 keys, bits 10 to 15 of the two bytes would have to be 0.
        for (size_t k = 0; k < heldBytes * 8; ++k) {
            const bool down = (bytes_[at_ + k / 8] >> (k % 8)) & 1u;
            if (down && k >= Replay::keyCount)
                throw fail(which + " holds a key beyond the " + std::to_string(Replay::keyCount) + " keys");
            if (down)
                controls.setDown(static_cast<Key>(k), true);
        }
        at_ += heldBytes;
    }

    void readPress(Controls& controls, const std::string& which)
    {
        // The bound on the count in readFrame() already covers all five bytes of this press.
        const size_t key = bytes_[at_++];
        if (key >= Replay::keyCount)
            throw fail(which + " presses key " + std::to_string(key) + ", beyond the " +
                       std::to_string(Replay::keyCount) + " keys");
        const int32_t character = static_cast<int32_t>(u32());
        controls.addPress(static_cast<Key>(key), character);
    }

    // Checks no bounds: each caller has made sure of four bytes beforehand.
    uint32_t u32()
    {
        const uint32_t value = getU32(bytes_.data() + at_);
        at_ += 4;
        return value;
    }

    platform::Error fail(const std::string& why) const { return platform::Error(name_ + ": " + why); }

    const std::vector<uint8_t>& bytes_;
    // Moves forward only, and only over bytes already checked against end_, so the subtraction
    // end_ - at_ used by the checks cannot wrap around.
    size_t at_;
    const size_t end_;
    const uint32_t version_;
    const bool network_;
    const std::string& name_;
};

} // namespace

// Reflected, polynomial 0xEDB88320: it catches every burst of damage up to 32
// bits long, which a plain sum does not. Bit by bit, as a replay is checked
// once when it is read.
uint32_t Replay::checksum(const uint8_t* data, size_t size)
{
    // Starting from all ones makes leading zero bytes count. With no data the result is 0, the
    // complement of this start value.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds the whole file in memory, and throws when the replay holds something that the chosen
// version has no place for.
std::vector<uint8_t> Replay::encode() const
{
    if (version < oldestVersion || version > formatVersion)
        throw platform::Error("A replay cannot be written in format version " + std::to_string(version));
    if (incomplete)
        throw platform::Error("The network brought more than a recording keeps; the duel was not recorded whole");
    std::vector<uint8_t> bytes(tag.begin(), tag.end());
    putU32(bytes, version);
    putU32(bytes, static_cast<uint32_t>(keyCount));
    putU32(bytes, seed);
    putU32(bytes, startTime);
    if (frames.size() > std::numeric_limits<uint32_t>::max())
        throw platform::Error("A replay of " + std::to_string(frames.size()) + " frames is too long to store");
    putU32(bytes, static_cast<uint32_t>(frames.size()));
    putU32(bytes, 0); // the length of the frames, filled in below
    // Only version 3 stores the kind. Without it, parse() would take the recording for a
    // single-player game.
    if (kind != Kind::SinglePlayer && version < 3)
        throw platform::Error("A replay of format version " + std::to_string(version) + " cannot keep a duel");
    // Built ahead of its place, because its length stands in the header while its bytes come after
    // the table.
    const std::vector<uint8_t> setup = setupBytes(*this);
    if (version >= 2) {
        // A length of 0 says that there is no table.
        putU32(bytes, table ? static_cast<uint32_t>(highScoreFileSize) : 0u);
        if (version >= 3) {
            putU32(bytes, static_cast<uint32_t>(kind));
            putU32(bytes, static_cast<uint32_t>(setup.size()));
        }
        if (table) {
            const HighScoreBytes image = encodeHighScores(*table);
            bytes.insert(bytes.end(), image.begin(), image.end());
        }
        bytes.insert(bytes.end(), setup.begin(), setup.end());
    } else if (table) {
        throw platform::Error("A replay of format version 1 cannot keep a high-score table");
    }
    // links may be shorter than frames, since linkFrame() grows it only as far as it is asked to,
    // but entries past the last frame would belong to nothing. Outside a network duel it has to be
    // empty.
    if (links.size() > (ofNetworkSide() ? frames.size() : 0))
        throw platform::Error("A replay of " + std::to_string(frames.size()) +
                              " frames cannot keep what a link gave in " + std::to_string(links.size()));
    // Used for the frames beyond the end of links: the link of such a frame is written as two zero
    // counts.
    const ReplayLinkFrame nothing;
    const size_t framesStart = bytes.size();
    for (size_t i = 0; i < frames.size(); ++i)
        putFrame(bytes, frames[i], version, ofNetworkSide() ? (i < links.size() ? &links[i] : &nothing) : nullptr);
    const size_t bodyLength = bytes.size() - framesStart;
    if (bodyLength > std::numeric_limits<uint32_t>::max())
        throw platform::Error("A replay of " + std::to_string(bodyLength) + " bytes is too long to store");
    // Has to be done before the checksum is taken, as that covers the header too.
    for (int i = 0; i < 4; ++i)
        bytes[bodyLengthOffset + size_t(i)] = static_cast<uint8_t>(bodyLength >> (8 * i));
    // The checksum is worked out before putU32() appends it, so it covers every byte but its own
    // four.
    putU32(bytes, checksum(bytes.data(), bytes.size()));
    return bytes;
}

// The header is checked field by field before the checksum, so that a file
// of another kind, version or key list is named as such rather than as damaged.
Replay Replay::parse(const std::vector<uint8_t>& bytes, const std::string& name)
{
    auto fail = [&name](const std::string& why) { return platform::Error(name + ": " + why); };
    const size_t size = bytes.size();
    // Compares no more bytes than there are. A short file of another kind is therefore named as
    // such, while an empty one passes here and is reported as truncated below.
    if (!std::equal(bytes.begin(), bytes.begin() + std::min(size, tag.size()), tag.begin()))
        throw fail("not a Korvane replay (it does not start with the replay tag)");
    if (size < headerSize)
        throw fail("truncated: " + std::to_string(size) + " bytes, less than the " + std::to_string(headerSize) +
                   "-byte header");
    const uint32_t version = getU32(&bytes[8]);
    if (version < oldestVersion || version > formatVersion)
        throw fail("replay format version " + std::to_string(version) + "; this build reads versions " +
                   std::to_string(oldestVersion) + " to " + std::to_string(formatVersion));
    // Held keys are stored by number in a bitmap sized by the key count, so a recording made with
    // another count could not be read correctly.
    const uint32_t keys = getU32(&bytes[12]);
    if (keys != keyCount)
        throw fail("recorded by a build with " + std::to_string(keys) + " keys; this one has " +
                   std::to_string(keyCount));
    // These values stand for version 1: no table, no setup, kind 0, and the frames right after the
    // 32-byte header.
    size_t framesStart = headerSize;
    size_t tableLength = 0;
    size_t tableStart = headerSize;
    uint32_t kind = 0;
    size_t setupLength = 0;
    if (version >= 2) {
        // 36 bytes in version 2, 44 in version 3.
        const size_t fullHeader = headerSize + tableLengthSize + (version >= 3 ? kindSize : 0);
        if (size < fullHeader)
            throw fail("truncated: " + std::to_string(size) + " bytes, less than the " + std::to_string(fullHeader) +
                       "-byte header");
        tableLength = getU32(&bytes[headerSize]);
        if (tableLength != 0 && tableLength != highScoreFileSize)
            throw fail("its high-score table is " + std::to_string(tableLength) + " bytes; a table is " +
                       std::to_string(highScoreFileSize));
        if (version >= 3) {
            kind = getU32(&bytes[kindOffset]);
            setupLength = getU32(&bytes[kindOffset + 4]);
            // Checked here because the number is cast to Kind further down.
            if (kind > 3)
                throw fail("it holds a recording of kind " + std::to_string(kind) +
                           "; this build knows 0 (a single-player game), 1 (a duel inside one process), 2 and 3 "
                           "(the host and the joining side of a network duel)");
            if (kind == 0 && setupLength != 0)
                throw fail("its single-player game has a setup of " + std::to_string(setupLength) + " bytes");
            // A setup longer than the whole file is refused before its length enters the sums
            // below.
            if (setupLength > size)
                throw fail("truncated: " + std::to_string(size) + " bytes, its header promises a setup of " +
                           std::to_string(setupLength));
        }
        tableStart = fullHeader;
        framesStart = fullHeader + tableLength + setupLength;
    }
    const uint32_t frameCount = getU32(&bytes[24]);
    const size_t bodyLength = getU32(&bytes[bodyLengthOffset]);
    // Version 3 with no table, a setup of 20 bytes and 100 bytes of frames makes 44 + 20 + 100 + 4
    // = 168 bytes; the file must be exactly that long.
    const size_t expectedSize = framesStart + bodyLength + checksumSize;
    if (size < expectedSize)
        throw fail("truncated: " + std::to_string(size) + " bytes, its header promises " +
                   std::to_string(expectedSize));
    if (size > expectedSize)
        throw fail(std::to_string(size - expectedSize) + " unexpected bytes after the end of the replay");
    // readAll() reserves room for this many frames, so the count is bounded first. The kind
    // matters, as a frame of a network side is at least 8 bytes longer.
    if (frameCount > bodyLength / smallestFrameSize(version, isNetworkKind(kind)))
        throw fail("its frame count " + std::to_string(frameCount) + " cannot fit in its " +
                   std::to_string(bodyLength) + " bytes of frame data");
    // A match shows that the bytes are as they were written, not that their values make sense, so
    // the readers below still check each field.
    if (getU32(&bytes[size - checksumSize]) != checksum(bytes.data(), size - checksumSize))
        throw fail("damaged: the checksum does not match the contents");

    Replay replay;
    replay.version = version;
    replay.kind = static_cast<Kind>(kind);
    replay.seed = getU32(&bytes[16]);
    replay.startTime = getU32(&bytes[20]);
    if (tableLength > 0) {
        HighScoreTable table{};
        decodeHighScores(&bytes[tableStart], tableLength, table);
        replay.table = table;
    }
    // The setup lies between the table and the frames, so its end is framesStart.
    const size_t setupStart = tableStart + tableLength;
    if (replay.kind == Kind::LocalDuel)
        replay.duel = SetupReader(bytes, setupStart, setupStart + setupLength, name).readDuel();
    else if (replay.ofNetworkSide())
        replay.side =
            SetupReader(bytes, setupStart, setupStart + setupLength, name).readSide(replay.kind == Kind::NetworkJoiner);
    replay.frames = FrameReader(bytes, framesStart, framesStart + bodyLength, version, replay.ofNetworkSide(), name)
                        .readAll(frameCount, replay.links);
    return replay;
}

// Frames skipped on the way get empty entries: asking for frame 5 of an empty list makes six. The
// reference holds only until links grows again, so it should not be kept across calls.
ReplayLinkFrame& Replay::linkFrame(size_t frame)
{
    if (links.size() <= frame)
        links.resize(frame + 1);
    return links[frame];
}

// The path doubles as the name that error messages begin with.
Replay Replay::read(const std::string& path)
{
    return parse(platform::readFile(path, platform::readLimit::replay), path);
}

void Replay::write(const std::string& path) const
{
    // Encoded before the file is opened, so a replay that cannot be stored throws before the
    // output path is touched.
    const std::vector<uint8_t> bytes = encode();
    platform::OutputFile file(path);
    file.write(bytes.data(), bytes.size());
    file.close();
}
