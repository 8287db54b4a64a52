// docs/network.md against the code, so that someone who writes a client from
// the document alone gets every byte right: each message kind of the code has
// its section there under its code, name and size; each layout table lists
// the offsets, sizes and types that the code's wire layout gives, in order;
// each named field sits where the encoder writes that member; and the worked
// example is valid framing whose every message is exactly what the encoder
// makes of its decoded contents.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "duel/Messages.h"
#include "platform/NetFrame.h"
#include "support/Trim.h"

using namespace duel;
using Bytes = std::vector<uint8_t>;
using testing_support::trimmed;

namespace {

// --- The document ---------------------------------------------------------

struct DocRow {
    // One-based line in the document, kept so that a failure can point at the row; it takes no
    // part in the comparisons.
    int line;
    std::size_t offset;
    std::size_t size;
    std::string type;
    std::string field;
    // Text of the fifth cell, or empty when the row has only four. Only the row of the message
    // code has it compared.
    std::string unit;
};

struct DocMessage {
    int line = 0;
    std::string name;
    std::size_t size = 0;
    std::vector<DocRow> rows;
};

// A document that cannot be opened records a failure and gives an empty list, so the caller goes
// on and fails again on the sections it cannot find.
std::vector<std::string> documentLines()
{
    std::ifstream in(KORVANE_NETWORK_DOC);
    EXPECT_TRUE(in) << "cannot open " << KORVANE_NETWORK_DOC;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The cells of one Markdown table row, without the outer bars.
std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> result;
    // Dropping the first character removes the opening bar, so the line must not be empty. The
    // closing bar leaves no extra cell, since getline finds nothing after it: "| 0 | 4 |" gives
    // "0" and "4".
    std::stringstream stream(line.substr(1));
    for (std::string cell; std::getline(stream, cell, '|');)
        result.push_back(trimmed(cell));
    return result;
}

bool isTableLine(const std::string& line) { return !line.empty() && line[0] == '|'; }

// "### Code N: `Name`, S bytes" (std::regex trips a GCC 12 warning under the sanitizers).
bool parseHeading(const std::string& line, int& code, std::string& name, std::size_t& size)
{
    char word[64] = {};
    // sscanf already returns 3 once the size is read, whether or not "bytes" follows. Only %n,
    // which is reached after that word, moves end off -1, so "16 octets" is turned down by the
    // last line here.
    int end = -1;
    if (std::sscanf(line.c_str(), "### Code %d: `%63[A-Za-z]`, %zu bytes%n", &code, word, &size, &end) != 3)
        return false;
    // The outputs may be written even when the result is false, so a caller may use them only
    // after true.
    name = word;
    return end >= 0 && trimmed(line.substr(static_cast<std::size_t>(end))).empty();
}

// Only upper-case digits count, so "0A" is a byte while "0a" and "is" are words.
bool isHexByte(const std::string& word)
{
    const std::string digits = "0123456789ABCDEF";
    return word.size() == 2 && digits.find(word[0]) != std::string::npos && digits.find(word[1]) != std::string::npos;
}

const std::vector<std::string> layoutHeader = {"Offset", "Size", "Type", "Field", "Unit and range", "Out of range"};

// A message section: "### Code N: `Name`, S bytes", then prose, then its
// layout table, before the next heading.
std::map<int, DocMessage> documentedMessages(const std::vector<std::string>& lines)
{
    std::map<int, DocMessage> messages;
    // Points at the section being read, and is null outside one or once its table has ended. The
    // pointer outlasts later insertions because std::map does not move its elements.
    DocMessage* current = nullptr;
    bool inTable = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNumber = static_cast<int>(i + 1);
        int code = 0;
        std::string name;
        std::size_t size = 0;
        // Tested before the general heading check below, because a message heading also starts
        // with "#" and would otherwise close the section it opens.
        if (parseHeading(line, code, name, size)) {
            EXPECT_EQ(messages.count(code), 0u) << "line " << lineNumber << ": code " << code << " documented twice";
            // A code documented twice is reported, and then the later section replaces the earlier
            // one together with its rows.
            current = &messages[code];
            *current = DocMessage{lineNumber, name, size, {}};
            inTable = false;
            continue;
        }
        // Any other heading ends the section, so a table further down is not taken for its layout.
        // inTable may stay set, because it is read only while current is set and the next message
        // heading resets it.
        if (line.rfind("#", 0) == 0) {
            current = nullptr;
            continue;
        }
        if (!current || !isTableLine(line)) {
            if (current && inTable)
                current = nullptr; // only the first table after the heading is the layout
            continue;
        }
        const auto row = cells(line);
        if (!inTable) {
            // A wrong header is reported but the rows are still read by position, so one mistake
            // in the header does not hide those below it.
            EXPECT_EQ(row, layoutHeader) << "line " << lineNumber << ": not a layout table header";
            inTable = true;
            // This step and the loop's own skip the separator line without looking at it.
            ++i; // the |---| line
            continue;
        }
        // The cells are indexed up to 3 below, so a shorter row is reported and left out. The row
        // count in expectLayoutMatches then differs as well.
        if (row.size() < 4) {
            ADD_FAILURE() << "line " << lineNumber << ": a layout row needs Offset, Size, Type and Field";
            continue;
        }
        // std::stoul throws when a cell does not start with a number, which ends the running test
        // as failed.
        current->rows.push_back(
            {lineNumber, std::stoul(row[0]), std::stoul(row[1]), row[2], row[3], row.size() > 4 ? row[4] : ""});
    }
    return messages;
}

// --- The code -------------------------------------------------------------

// One field of an image as the code lays it out; field is empty for a body
// field, whose name the code does not spell (see fieldNames below).
struct WireRow {
    std::size_t offset;
    std::size_t size;
    std::string type;
    std::string field;
};

// Integer division drops the remainder: 33 gives 36 / 4 * 4 = 36, and 36 gives 39 / 4 * 4 = 36, so
// an aligned offset stays as it is.
constexpr std::size_t roundUpToWord(std::size_t offset) { return (offset + 3) / 4 * 4; }

// Builds the expected table by visiting the wire fields in order. Each field goes to the add
// overload for its type, which names the type as the document must spell it, and push gives it the
// next free offset.
class LayoutWalk {
public:
    // The header is the same for each kind, so its two rows are there from the start. They cover
    // bytes 0 to 7, and the body rows follow on from headerSize.
    std::vector<WireRow> rows{{0, 4, "char[4]", "tag"}, {4, 4, "int32 LE", "code"}};

    template <class M>
    void add(const wire::Int32<M>&)
    {
        push(wire::Int32<M>::bytes, "int32 LE", "");
    }
    // Gives the same type text as a plain Int32, so the layout table does not show which of the
    // two the code uses.
    template <class M>
    void add(const wire::TruncatedInt32<M>&)
    {
        push(wire::TruncatedInt32<M>::bytes, "int32 LE", "");
    }
    template <class M>
    void add(const wire::Float32<M>&)
    {
        push(wire::Float32<M>::bytes, "float32 LE", "");
    }
    template <class M>
    void add(const wire::Flag<M>&)
    {
        push(wire::Flag<M>::bytes, "bool8", "");
    }
    // The length is part of the type text, so a name of 16 bytes must be documented as "char[16]".
    template <class M>
    void add(const wire::Name<M>&)
    {
        push(wire::Name<M>::bytes, "char[" + std::to_string(wire::Name<M>::bytes) + "]", "");
    }
    // Unlike the other body fields it brings its own field name, which expectLayoutMatches
    // compares and expectFieldNamesMatch uses to skip the row.
    void add(const wire::Reserved&) { push(wire::Reserved::bytes, "int32 LE", "reserved"); }
    void add(const wire::Pad&)
    {
        // A row appears only where there is a gap. After a one-byte flag at offset 32 the walk
        // stands at 33 and needs 3 bytes of padding; at 36 the gap is 0 and the document must list
        // no row.
        if (const std::size_t gap = roundUpToWord(offset_) - offset_)
            push(gap, "padding", "—");
    }

private:
    void push(std::size_t size, const std::string& type, const std::string& field)
    {
        // The row takes the offset before it moves on, so offset_ is where the next field starts.
        rows.push_back({offset_, size, type, field});
        offset_ += size;
    }

    std::size_t offset_ = headerSize;
};

template <class Message>
std::vector<WireRow> wireRows()
{
    LayoutWalk walk;
    // The fold over the comma operator runs from left to right, so the rows come out in the order
    // of the tuple that fields() returns.
    std::apply([&](const auto&... field) { (walk.add(field), ...); }, Message::fields());
    return walk.rows;
}

// Sets one member to a value unlike its default, so that the encoder's image
// changes exactly where that member travels.
template <class Message>
using Setter = std::function<void(Message&)>;

// The type of the member pointer picks the overload, and with it the value to set. The returned
// setter holds only the member pointer, so it works on any message of that kind.
template <class Message>
std::pair<std::string, Setter<Message>> member(const std::string& name, float Message::*field)
{
    return {name, [field](Message& message) { message.*field = 1234.5f; }};
}
// The four bytes of this value are all different and none is zero, so against a default of 0 each
// byte of a little-endian int32 changes.
template <class Message>
std::pair<std::string, Setter<Message>> member(const std::string& name, int32_t Message::*field)
{
    return {name, [field](Message& message) { message.*field = 0x01020304; }};
}
// This shows up in the image only if the member is false by default; otherwise changedBytes finds
// nothing and expectFieldNamesMatch fails.
template <class Message>
std::pair<std::string, Setter<Message>> member(const std::string& name, bool Message::*field)
{
    return {name, [field](Message& message) { message.*field = true; }};
}
template <class Message>
std::pair<std::string, Setter<Message>> member(const std::string& name, std::string Message::*field)
{
    return {name, [field](Message& message) { message.*field = "Abc"; }};
}

// The names the document gives the members of each kind.
template <class Message>
std::map<std::string, Setter<Message>> fieldNames();

// The keys are the exact texts of the Field column, and each is tied to the member it must stand
// for. The general template has no body, so a kind that is listed in kinds() without its own
// version here does not link.
template <>
std::map<std::string, Setter<ShipState>> fieldNames()
{
    return {member("x", &ShipState::x),
            member("y", &ShipState::y),
            member("direction", &ShipState::direction),
            member("speed", &ShipState::speed),
            member("angle", &ShipState::angle),
            member("turnRate", &ShipState::turnRate),
            member("sinceHit", &ShipState::sinceHit),
            member("thrusting", &ShipState::thrusting)};
}
template <>
std::map<std::string, Setter<JoinRequest>> fieldNames()
{
    return {member("name", &JoinRequest::name)};
}
template <>
std::map<std::string, Setter<JoinAccept>> fieldNames()
{
    return {member("name", &JoinAccept::name)};
}
template <>
std::map<std::string, Setter<RoundGo>> fieldNames()
{
    return {member("x", &RoundGo::x), member("y", &RoundGo::y)};
}
template <>
std::map<std::string, Setter<AsteroidSpawn>> fieldNames()
{
    return {member("id", &AsteroidSpawn::id),
            member("texture", &AsteroidSpawn::texture),
            member("halfSize", &AsteroidSpawn::halfSize),
            member("x", &AsteroidSpawn::x),
            member("y", &AsteroidSpawn::y),
            member("direction", &AsteroidSpawn::direction),
            member("speed", &AsteroidSpawn::speed),
            member("angle", &AsteroidSpawn::angle)};
}
template <>
std::map<std::string, Setter<AsteroidHit>> fieldNames()
{
    return {member("id", &AsteroidHit::id), member("byReceiver", &AsteroidHit::byReceiver)};
}
// A kind without members has an empty map, so any row in its table that is not header, padding or
// reserved is a failure.
template <>
std::map<std::string, Setter<Quit>> fieldNames()
{
    return {};
}
template <>
std::map<std::string, Setter<BulletFired>> fieldNames()
{
    return {member("id", &BulletFired::id), member("x", &BulletFired::x), member("y", &BulletFired::y),
            member("direction", &BulletFired::direction), member("speed", &BulletFired::speed)};
}
template <>
std::map<std::string, Setter<Unfire>> fieldNames()
{
    return {member("id", &Unfire::id)};
}
template <>
std::map<std::string, Setter<ShipHit>> fieldNames()
{
    return {member("id", &ShipHit::id),
            member("x", &ShipHit::x),
            member("y", &ShipHit::y),
            member("direction", &ShipHit::direction),
            member("speed", &ShipHit::speed),
            member("receiverHit", &ShipHit::receiverHit),
            member("shipsTouched", &ShipHit::shipsTouched)};
}
template <>
std::map<std::string, Setter<Restart>> fieldNames()
{
    return {};
}
template <>
std::map<std::string, Setter<ShipDied>> fieldNames()
{
    return {member("receiver", &ShipDied::receiver)};
}
template <>
std::map<std::string, Setter<ShipRespawn>> fieldNames()
{
    return {member("receiver", &ShipRespawn::receiver), member("x", &ShipRespawn::x), member("y", &ShipRespawn::y)};
}
template <>
std::map<std::string, Setter<Scores>> fieldNames()
{
    return {member("hostFrags", &Scores::hostFrags), member("joinerFrags", &Scores::joinerFrags)};
}
template <>
std::map<std::string, Setter<MatchOver>> fieldNames()
{
    return {member("receiver", &MatchOver::receiver)};
}
template <>
std::map<std::string, Setter<Replaced>> fieldNames()
{
    return {};
}

// Where the encoder's image of a default message changes when one member is set.
template <class Message>
std::vector<std::size_t> changedBytes(const Setter<Message>& set)
{
    Message message;
    // Both images come from the same object with a single member changed in between, so a
    // difference can only come from that member.
    const Bytes before = encode(message);
    set(message);
    const Bytes after = encode(message);
    std::vector<std::size_t> changed;
    // Goes upwards, so the result is sorted; expectFieldNamesMatch relies on this when it takes
    // the first and last entry as the bounds.
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changed.push_back(i);
    return changed;
}

// --- Checks of one documented kind against its layout ---------------------

template <class Message>
void expectLayoutMatches(const DocMessage& doc)
{
    const auto expected = wireRows<Message>();
    const auto code = static_cast<int>(Message::kind);
    SCOPED_TRACE("section at line " + std::to_string(doc.line));
    EXPECT_EQ(doc.size, Message::size) << "documented size";
    EXPECT_EQ(doc.size, messageSize(Message::kind));
    // Must stop here when the counts differ, since the loop indexes both lists with the same i. It
    // also guards rows[1] below: the expected list has at least the two header rows.
    ASSERT_EQ(doc.rows.size(), expected.size()) << "number of layout rows";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DocRow& row = doc.rows[i];
        const WireRow& wire = expected[i];
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        EXPECT_EQ(row.offset, wire.offset) << "offset";
        EXPECT_EQ(row.size, wire.size) << "size";
        EXPECT_EQ(row.type, wire.type) << "type";
        // An empty name marks a body field, whose name expectFieldNamesMatch checks through the
        // encoder instead.
        if (!wire.field.empty()) {
            EXPECT_EQ(row.field, wire.field) << "field";
        }
    }
    // For a kind whose code is 4, the fifth cell of the second row must read exactly "4".
    EXPECT_EQ(doc.rows[1].unit, std::to_string(code)) << "the code row gives the code";
}

template <class Message>
void expectFieldNamesMatch(const DocMessage& doc)
{
    const auto names = fieldNames<Message>();
    std::size_t named = 0;
    SCOPED_TRACE("section at line " + std::to_string(doc.line));
    for (const DocRow& row : doc.rows) {
        // Header, padding and reserved rows belong to no member, so they are neither looked up nor
        // counted.
        if (row.offset < headerSize || row.type == "padding" || row.field == "reserved")
            continue;
        ++named;
        const auto found = names.find(row.field);
        if (found == names.end()) {
            ADD_FAILURE() << "line " << row.line << ": no member named \"" << row.field << "\"";
            continue;
        }
        const auto changed = changedBytes<Message>(found->second);
        // Stops before front() and back(), which need at least one entry. An empty list means that
        // setting the member left the image as it was.
        ASSERT_FALSE(changed.empty()) << row.field;
        // Checks bounds rather than an exact match, because a byte that happens to equal the
        // default does not show. 1234.5f travels as 00 50 9A 44, so for a row at offset 8 with a
        // default of 0 only bytes 9 to 11 change, which lie within 8 to 11.
        EXPECT_GE(changed.front(), row.offset) << "line " << row.line << ": " << row.field << " starts earlier";
        EXPECT_LT(changed.back(), row.offset + row.size) << "line " << row.line << ": " << row.field << " ends later";
    }
    // Each counted row must name a known member, and a name used on two separate rows fails the
    // bounds above on one of them. With those checks passed, equal counts mean that no member is
    // left out.
    EXPECT_EQ(named, names.size()) << "members missing from the table";
}

// Decodes one image with its own kind's decoder and encodes it again.
template <class Message>
std::optional<Bytes> reencode(const Bytes& image)
{
    const auto message = decode<Message>(image.data(), image.size());
    // An empty result never equals an image, so in expectValidStream a failed decode shows up as a
    // mismatch.
    if (!message)
        return std::nullopt;
    return encode(*message);
}

// One entry per message type with the type parameter hidden behind plain callables, so the tests
// can loop over all kinds and pick one by a code known only at run time.
struct Kind {
    std::string name;
    MessageType type;
    std::function<void(const DocMessage&)> checkLayout;
    std::function<void(const DocMessage&)> checkNames;
    std::optional<Bytes> (*reencode)(const Bytes&);
};

template <class Message>
Kind kind(const std::string& name)
{
    return {name, Message::kind, expectLayoutMatches<Message>, expectFieldNamesMatch<Message>, reencode<Message>};
}

// The list is built once and lives until the program ends, so the pointers that kindOf hands out
// stay valid. Its order does not matter. A new message type needs an entry here, and the first
// test fails on a code without one.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        kind<ShipState>("ShipState"),
        kind<JoinRequest>("JoinRequest"),
        kind<JoinAccept>("JoinAccept"),
        kind<RoundGo>("RoundGo"),
        kind<AsteroidSpawn>("AsteroidSpawn"),
        kind<AsteroidHit>("AsteroidHit"),
        kind<Quit>("Quit"),
        kind<BulletFired>("BulletFired"),
        kind<Unfire>("Unfire"),
        kind<ShipHit>("ShipHit"),
        kind<Restart>("Restart"),
        kind<ShipDied>("ShipDied"),
        kind<ShipRespawn>("ShipRespawn"),
        kind<Scores>("Scores"),
        kind<MatchOver>("MatchOver"),
        kind<Replaced>("Replaced"),
    };
    return all;
}

// Gives null for a code that no entry has.
const Kind* kindOf(int code)
{
    for (const Kind& each : kinds())
        if (static_cast<int>(each.type) == code)
            return &each;
    return nullptr;
}

constexpr int codeCount = static_cast<int>(MessageType::COUNT);

// --- The worked example ---------------------------------------------------

struct ExampleStreams {
    Bytes toHost;
    Bytes toJoiner;
    int blocks = 0;
};

// Each fenced block whose first line is "# t = …, A → B: …" is one chunk; its
// lines start with the chunk's bytes as two-digit hex, then say what they are.
ExampleStreams workedExample(const std::vector<std::string>& lines)
{
    ExampleStreams streams;
    // Null until a chunk header has been seen, so fenced blocks of another sort add no bytes.
    Bytes* into = nullptr;
    bool inBlock = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Opening and closing fences look alike here, so each one flips the state. Clearing the
        // target stops a block from adding to the stream of the block before it.
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            into = nullptr;
            continue;
        }
        if (!inBlock)
            continue;
        if (line.rfind("# t = ", 0) == 0) {
            ++streams.blocks;
            const bool toHost = line.find("joining side → host") != std::string::npos;
            const bool toJoiner = line.find("host → joining side") != std::string::npos;
            // Exactly one direction must be named; a header with both or neither is reported.
            EXPECT_TRUE(toHost != toJoiner) << "line " << i + 1 << ": which way does this chunk go?";
            // Chunks of one direction are joined in document order, so a frame may begin in one
            // chunk and end in the next.
            into = toHost ? &streams.toHost : &streams.toJoiner;
            continue;
        }
        if (!into)
            continue;
        // Reading stops at the first word that is not a byte: "05 47 the length" adds 0x05 and
        // 0x47. A description must therefore not begin with two upper-case hex digits, or they
        // would be added too.
        std::stringstream words(line);
        for (std::string word; words >> word && isHexByte(word);)
            into->push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return streams;
}

// A hello, then whole frames to the last byte; every packet on "Game" is one
// complete image that the encoder makes again from its decoded contents.
// Returns the kinds seen, in order.
std::vector<std::string> expectValidStream(const Bytes& stream)
{
    std::vector<std::string> seen;
    const auto hello = platform::netframe::parseHello(stream.data(), stream.size(), "a");
    EXPECT_TRUE(hello.status == platform::netframe::Parsed::Complete) << "the stream starts with the game's hello";
    // The fatal ASSERT macros cannot be used in a function that returns a value, so the check is
    // repeated and the function leaves by hand.
    if (hello.status != platform::netframe::Parsed::Complete)
        return seen;
    std::size_t at = hello.length;
    while (at < stream.size()) {
        // The parser sees just the bytes that are left, so a frame cut off at the end of the
        // stream is not Complete and ends the walk.
        const auto frame = platform::netframe::parseFrame(stream.data() + at, stream.size() - at);
        EXPECT_TRUE(frame.status == platform::netframe::Parsed::Complete) << "a whole frame at byte " << at;
        if (frame.status != platform::netframe::Parsed::Complete)
            return seen;
        // Moves on before the contents are checked, so the continue statements below cannot read
        // the same frame twice. This is why the messages say "before byte".
        at += frame.length;
        // Built from pointer and length, so the channel name needs no terminator in the stream.
        const std::string channel(reinterpret_cast<const char*>(frame.channel), frame.channelLength);
        if (channel.empty()) {
            EXPECT_EQ(frame.payloadLength, 0u) << "a keep-alive has no payload";
            seen.push_back("keep-alive");
            continue;
        }
        EXPECT_EQ(channel, "Game");
        const Bytes image(frame.payload, frame.payload + frame.payloadLength);
        const auto type = peekType(image.data(), image.size());
        EXPECT_TRUE(type) << "a message the game reads, before byte " << at;
        if (!type)
            continue;
        EXPECT_EQ(image.size(), messageSize(*type)) << "the exact size of its kind";
        const Kind* known = kindOf(static_cast<int>(*type));
        // Compares the whole image, so padding and reserved bytes in the example must also be just
        // what the encoder writes.
        EXPECT_EQ(known->reencode(image), image) << known->name << " before byte " << at;
        seen.push_back(known->name);
    }
    return seen;
}

} // namespace

TEST(NetworkDocTest, EveryMessageKindOfTheCodeHasASectionUnderItsCodeNameAndSize)
{
    const auto messages = documentedMessages(documentLines());
    for (int code = 0; code < codeCount; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Kind* known = kindOf(code);
        ASSERT_NE(known, nullptr) << "this test has no entry for the code's kind";
        const auto doc = messages.find(code);
        ASSERT_NE(doc, messages.end()) << known->name << " is missing from docs/network.md";
        EXPECT_EQ(doc->second.name, known->name);
        EXPECT_EQ(doc->second.size, messageSize(known->type));
    }
    // The other direction: a section in the document whose code the enumeration does not have.
    for (const auto& [code, doc] : messages)
        EXPECT_TRUE(code >= 0 && code < codeCount) << "line " << doc.line << ": code " << code << " does not exist";
}

TEST(NetworkDocTest, EachLayoutTableHasTheOffsetsSizesAndTypesOfTheWireLayout)
{
    const auto messages = documentedMessages(documentLines());
    for (const Kind& known : kinds()) {
        SCOPED_TRACE(known.name);
        const auto doc = messages.find(static_cast<int>(known.type));
        ASSERT_NE(doc, messages.end());
        // A fatal failure inside the check returns only from that check, so the remaining kinds
        // are still compared.
        known.checkLayout(doc->second);
    }
}

TEST(NetworkDocTest, EachDocumentedFieldSitsWhereTheEncoderWritesThatMember)
{
    const auto messages = documentedMessages(documentLines());
    for (const Kind& known : kinds()) {
        SCOPED_TRACE(known.name);
        const auto doc = messages.find(static_cast<int>(known.type));
        ASSERT_NE(doc, messages.end());
        // Takes the offsets from the document itself, so it relies on the layout test to show that
        // they are those of the code.
        known.checkNames(doc->second);
    }
}

TEST(NetworkDocTest, TheWorkedExampleIsValidFramingWhoseMessagesAreWhatTheEncoderMakes)
{
    const ExampleStreams example = workedExample(documentLines());
    // Without this, a changed header format would show up only as two empty streams.
    ASSERT_GT(example.blocks, 0) << "no worked example found";
    // The exact list fixes the order too, so a message added to or moved within the example must
    // be changed here as well.
    EXPECT_EQ(expectValidStream(example.toHost),
              (std::vector<std::string>{"JoinRequest", "ShipState", "keep-alive", "Quit"}));
    EXPECT_EQ(expectValidStream(example.toJoiner),
              (std::vector<std::string>{"JoinAccept", "AsteroidSpawn", "AsteroidSpawn", "AsteroidSpawn", "ShipState",
                                        "keep-alive"}));
}
