#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "app/ModeStack.h"
#include "app/Replay.h"
#include "app/ReplayInput.h"
#include "app/ReplayLink.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "app/StandaloneGame.h"
#include "core/GameRandom.h"
#include "core/SoundEvents.h"
#include "duel/DuelEntry.h"
#include "duel/DuelGame.h"
#include "duel/DuelPeer.h"
#include "duel/MemoryLink.h"
#include "duel/TcpLink.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Keyboard.h"
#include "platform/NetSession.h"
#include "support/ReplayBytes.h"

using platform::Clock;
using testing_support::getU32;
using testing_support::putU32;
using testing_support::reseal;
using Skill = ComputerPilot::Skill;
using Kind = Replay::Kind;

// Readable failures: what a link gave, and a side's setup.
void PrintTo(const ReplayLinkFrame& link, std::ostream* out)
{
    *out << "{arrivals:";
    for (const DuelLink::Arrival& arrival : link.arrivals)
        *out << " (" << arrival.from << (arrival.hungUp ? " hung up" : "") << ", " << arrival.packet.size()
             << " bytes)";
    *out << "; answers:";
    for (const ReplayLinkFrame::Answer& answer : link.answers)
        *out << " (" << answer.peer << ", " << (answer.connected ? "connected" : "gone") << ")";
    *out << "}";
}

void PrintTo(const ReplaySide& side, std::ostream* out)
{
    *out << "{\"" << side.name << "\", to " << side.fragLimit << ", autopilot " << side.autopilot << " skill "
         << static_cast<int>(side.skill) << " seed " << side.pilotSeed << ", host " << side.host << "}";
}

namespace {

constexpr uint32_t startClock = 900000;
// Uneven frames, as a loaded machine hands them out.
constexpr uint32_t elapsedCycle[] = {16, 17, 10, 33, 16, 24};
// Far more frames than a match of hard against easy to one frag lasts.
constexpr size_t maxFrames = 60000;

// Each program of a network duel has a generator of its own, which its
// recording seeds; two sides in one test process get one each. Switching to a
// side's sequence keeps where the one in use had got to, and each starts as a
// program's does, as if seeded with 1, so a side draws here as it will when
// replayed alone.
class RandStates {
public:
    RandStates() : original_(gameRandom::state())
    {
        gameRandom::seed(1);
        host = joiner = gameRandom::state();
        gameRandom::setState(original_);
    }
    ~RandStates() { restore(); }
    void use(gameRandom::State& sequence)
    {
        *inUse_ = gameRandom::state();
        inUse_ = &sequence;
        gameRandom::setState(sequence);
    }
    void restore() { use(original_); }

    gameRandom::State host;
    gameRandom::State joiner;

private:
    gameRandom::State original_;
    gameRandom::State* inUse_ = &original_;
};

// The sockets this process has open now.
size_t openSockets()
{
    size_t sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0)
            ++sockets;
    }
    return sockets;
}

// What a replay is held to, in a form that shows every field when it fails.
using Fields = std::tuple<size_t, int32_t, int32_t, double, bool, std::vector<std::pair<size_t, uint64_t>>>;
Fields fieldsOf(const ReplayOutcome& outcome)
{
    return {outcome.frames, outcome.hostFrags, outcome.joinerFrags, outcome.seconds, outcome.won, outcome.stateHashes};
}

// One side of the duel as its own program plays it with --record and
// --autopilot: its frames read by a ReplayRecorder off the hand-driven clock
// and handed to a mode stack as the runner does, and what it came to,
// reckoned as a headless replay reckons it.
class RecordedSide {
public:
    RecordedSide(Kind kind, const ReplaySide& setup, uint32_t seed, RandStates& rands, gameRandom::State& own)
        : rands_(rands),
          own_(own)
    {
        replay.kind = kind;
        replay.side = setup;
        replay.seed = seed;
        outcome_.kind = kind;
    }

    bool start(const std::string& address)
    {
        rands_.use(own_);
        replay.startTime = Clock::now();
        mode_ = startRecordedSide(replay, address, 0);
        if (!mode_)
            return false;
        recorder_ = std::make_unique<ReplayRecorder>(replay);
        modes_.push(std::make_unique<BorrowedMode>(*mode_), Controls::KeySet{});
        return true;
    }

    DuelGame& game() { return *duelGameOf(mode_.get()); }
    bool won() const { return outcome_.won; }

    void frame()
    {
        rands_.use(own_);
        Frame frame;
        recorder_->next(frame);
        modes_.step(frame);
        sounds::takeShots();
        ++outcome_.frames;
        playedMs_ += frame.stepMs;
        const bool host = replay.kind == Kind::NetworkHost;
        if (!outcome_.won) {
            outcome_.hostFrags = host ? game().ownFrags : game().opponentFrags;
            outcome_.joinerFrags = host ? game().opponentFrags : game().ownFrags;
            outcome_.seconds = static_cast<double>(playedMs_) / 1000.0;
            outcome_.won = game().state == GameState::GameOver;
        }
        if (outcome_.frames % ReplayOutcome::hashInterval == 0)
            outcome_.stateHashes.emplace_back(outcome_.frames, game().stateHash());
    }

    ReplayOutcome played()
    {
        ReplayOutcome outcome = outcome_;
        if (outcome.stateHashes.empty() || outcome.stateHashes.back().first != outcome.frames)
            outcome.stateHashes.emplace_back(outcome.frames, game().stateHash());
        return outcome;
    }

    // The program ends; with `silently`, killed before it could say Quit.
    void end(bool silently)
    {
        if (silently)
            game().connected = false;
        modes_.clear();
        mode_.reset();
    }

    uint16_t port()
    {
        auto& tap = dynamic_cast<TapLink&>(*game().side->link);
        return dynamic_cast<TcpLink&>(tap.inner()).session().listeningPort();
    }

    Replay replay;

private:
    RandStates& rands_;
    gameRandom::State& own_;
    std::unique_ptr<Mode> mode_;
    std::unique_ptr<ReplayRecorder> recorder_;
    ModeStack modes_;
    ReplayOutcome outcome_;
    uint64_t playedMs_ = 0;
};

class NetworkDuelReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::set(startClock);
        platform::Keyboard::releaseAll();
        char pattern[] = "/tmp/korvane-netreplay.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Both programs' next frame, after the sockets have run, as each
    // program's frame loop polls them before its frame.
    void stepBoth(RecordedSide& host, RecordedSide* joiner, size_t frame)
    {
        Clock::advance(elapsedCycle[frame % std::size(elapsedCycle)]);
        platform::NetSession::pollAll();
        host.frame();
        if (joiner)
            joiner->frame();
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

} // namespace

// A host flown by a hard autopilot and a joining side flown by an easy one
// duel to one frag over loopback, each recording its own side; the joining
// program is then killed, so the host hears only its connection end. Each
// recording, written to a file and replayed headless alone, comes to the
// scoreboard and the digests its side came to, the host's frags first on
// either side, and the replay opens no socket.
TEST_F(NetworkDuelReplayTest, EachSideRecordedOverLoopbackReplaysAloneAsItWasPlayed)
{
    RandStates rand;
    RecordedSide host(Kind::NetworkHost, {"Host", 1, true, Skill::Hard, 5, DuelLink::nobody}, 11, rand, rand.host);
    RecordedSide joiner(Kind::NetworkJoiner, {"Joiner", 10, true, Skill::Easy, 6, DuelLink::nobody}, 12, rand,
                        rand.joiner);
    ASSERT_TRUE(host.start(""));
    ASSERT_TRUE(joiner.start("127.0.0.1:" + std::to_string(host.port())));
    EXPECT_NE(joiner.replay.side.host, DuelLink::nobody) << "the join's peer id is kept";

    size_t frame = 0;
    while (!(host.won() && joiner.won()) && frame < maxFrames)
        stepBoth(host, &joiner, frame++);
    ASSERT_TRUE(host.won() && joiner.won()) << "no match was won in " << frame << " frames";
    for (size_t more = 0; more < 60; ++more)
        stepBoth(host, &joiner, frame++);
    const ReplayOutcome joinerPlayed = joiner.played();
    joiner.end(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (host.game().connected && std::chrono::steady_clock::now() < deadline)
        stepBoth(host, nullptr, frame++);
    ASSERT_FALSE(host.game().connected) << "the host never heard the joining side go";
    ASSERT_EQ(host.game().message.text(), "Client Quit - Waiting For Player");
    for (size_t more = 0; more < 30; ++more)
        stepBoth(host, nullptr, frame++);
    const ReplayOutcome hostPlayed = host.played();
    host.end(false);
    rand.restore();

    // Both scoreboards say the same: the host's frags, then the joining side's.
    EXPECT_EQ(hostPlayed.hostFrags, joinerPlayed.hostFrags);
    EXPECT_EQ(hostPlayed.joinerFrags, joinerPlayed.joinerFrags);
    EXPECT_EQ(std::max(hostPlayed.hostFrags, hostPlayed.joinerFrags), 1);
    const auto& links = host.replay.links;
    EXPECT_TRUE(std::any_of(links.begin(), links.end(), [](const ReplayLinkFrame& link) {
        return std::any_of(link.arrivals.begin(), link.arrivals.end(), [](const auto& a) { return a.hungUp; });
    })) << "the host's recording keeps the hang-up";

    host.replay.write(path("host.replay"));
    joiner.replay.write(path("joiner.replay"));
    const Replay hostReplay = Replay::read(path("host.replay"));
    const Replay joinerReplay = Replay::read(path("joiner.replay"));
    EXPECT_EQ(hostReplay.side, host.replay.side);
    EXPECT_EQ(joinerReplay.side, joiner.replay.side);

    const size_t socketsBefore = openSockets();
    size_t socketsDuring = socketsBefore;
    {
        ReplayInput input(hostReplay, ReplayInput::ViewerEscape::Ignored);
        const std::unique_ptr<Mode> side = startReplayedSide(hostReplay, input, false);
        ModeStack modes;
        modes.push(std::make_unique<BorrowedMode>(*side), Controls::KeySet{});
        Frame replayed;
        while (!modes.empty() && input.next(replayed)) {
            modes.step(replayed);
            sounds::takeShots();
            if (input.framesRead() % 500 == 1)
                socketsDuring = std::max(socketsDuring, openSockets());
        }
        EXPECT_EQ(duelGameOf(side.get())->stateHash(), hostPlayed.stateHashes.back().second);
    }
    EXPECT_EQ(socketsDuring, socketsBefore) << "a replayed host opened a socket";

    for (const auto& [replay, played] :
         {std::make_pair(&hostReplay, &hostPlayed), std::make_pair(&joinerReplay, &joinerPlayed)}) {
        const ReplayOutcome replayed = runReplayHeadless(*replay);
        EXPECT_EQ(replayed.kind, replay->kind);
        EXPECT_EQ(fieldsOf(replayed), fieldsOf(*played)) << "kind " << static_cast<int>(replay->kind);
        EXPECT_EQ(replayed.line(), played->line());
    }
}

namespace {

// Where the documented layout puts the fields of a network duel's side
// without a table: the header, the side's setup, then the frames.
constexpr size_t frameCountOffset = 24, frameLengthOffset = 28, kindOffset = 36, setupLengthOffset = 40,
                 setupOffset = 44;
constexpr size_t heldBytes = (Replay::keyCount + 7) / 8;

// A joining side's recording with every kind of thing a link gives: a
// packet, an empty packet, a hang-up, the answers of isConnected, and a frame
// with nothing.
Replay joiningSide()
{
    Replay replay;
    replay.kind = Kind::NetworkJoiner;
    replay.seed = 77;
    replay.startTime = 0xFFFFFFF0u;
    replay.side = {"Jo", 10, true, Skill::Normal, 0x0123456789ABCDEFull, 7};
    replay.frames.push_back({16, Controls{}});
    replay.frames.push_back({17, Controls{}, false});
    replay.frames.push_back({10, Controls{}});
    replay.linkFrame(0).arrivals = {{7, false, {1, 2, 3}}, {9, false, {}}, {7, true, {}}};
    replay.linkFrame(0).answers = {{7, true}, {9, false}};
    replay.linkFrame(2).arrivals = {{7, false, {0xFF}}};
    return replay;
}

const size_t setupSize = 4 + 1 + 1 + 8 + 1 + 2 + 8;
const size_t firstFrameOffset = setupOffset + setupSize;
const size_t arrivalsOffset = firstFrameOffset + 4 + 1 + heldBytes + 4; // the first frame's arrival count
const size_t firstPacketLengthOffset = arrivalsOffset + 4 + 8 + 1;
const size_t secondHungUpOffset = firstPacketLengthOffset + 4 + 3 + 8;
const size_t thirdHungUpOffset = secondHungUpOffset + 1 + 4 + 8;
const size_t answersOffset = thirdHungUpOffset + 1 + 4;

} // namespace

TEST(NetworkDuelReplayFile, KeepsEverySideAndEverythingItsLinkGave)
{
    const Replay joining = joiningSide();
    const std::vector<uint8_t> bytes = joining.encode();
    EXPECT_EQ(getU32(bytes, kindOffset), 3u);
    EXPECT_EQ(getU32(bytes, setupLengthOffset), setupSize);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(firstPacketLengthOffset) + 4,
                                   bytes.begin() + long(firstPacketLengthOffset) + 7),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(bytes[thirdHungUpOffset], 1);
    const Replay read = Replay::parse(bytes, "joiner.replay");
    EXPECT_EQ(read.kind, Kind::NetworkJoiner);
    EXPECT_EQ(read.side, joining.side);
    EXPECT_EQ(read.seed, 77u);
    EXPECT_EQ(read.startTime, 0xFFFFFFF0u);
    ASSERT_EQ(read.frames.size(), 3u);
    EXPECT_FALSE(read.frames[1].focused);
    ASSERT_EQ(read.links.size(), 3u);
    EXPECT_EQ(read.links[0], joining.links[0]);
    EXPECT_EQ(read.links[1], ReplayLinkFrame{});
    EXPECT_EQ(read.links[2], joining.links[2]);
    EXPECT_EQ(read.encode(), bytes) << "read back, it is written back the same";

    Replay host = joining;
    host.kind = Kind::NetworkHost;
    host.side = {"", 30, false, Skill::Easy, 0, DuelLink::nobody};
    const Replay hostRead = Replay::parse(host.encode());
    EXPECT_EQ(hostRead.side, host.side);
    EXPECT_EQ(hostRead.links[0], joining.links[0]);

    // What would be refused is never written.
    Replay local = joining;
    local.kind = Kind::LocalDuel;
    local.duel.host = local.duel.joiner = ReplayFlier{ReplayFlier::Who::Keys, Skill::Easy, "P"};
    EXPECT_THROW(local.encode(), platform::Error) << "only a network duel's side keeps a link's arrivals";
    Replay noHost = joining;
    noHost.side.host = DuelLink::nobody;
    EXPECT_THROW(noHost.encode(), platform::Error);
    Replay loudHangUp = joining;
    loudHangUp.linkFrame(0).arrivals[2].packet = {1};
    EXPECT_THROW(loudHangUp.encode(), platform::Error);
}

TEST(NetworkDuelReplayFile, RefusesEveryDamagedSideByName)
{
    const std::vector<uint8_t> good = joiningSide().encode();
    using Damage = std::function<void(std::vector<uint8_t>&)>;
    auto sealed = [](Damage damage) {
        return [damage](std::vector<uint8_t>& b) {
            damage(b);
            reseal(b);
        };
    };
    auto setU32 = [&](size_t offset, uint32_t value) {
        return sealed([offset, value](std::vector<uint8_t>& b) { putU32(b, offset, value); });
    };
    auto setByte = [&](size_t offset, uint8_t value) {
        return sealed([offset, value](std::vector<uint8_t>& b) { b[offset] = value; });
    };
    // The file cut inside the first frame's arrivals, the header's frame
    // count and length cut to match, so that only the frame data shows it.
    // With `arrivals`, the frame claims no more than its bytes could hold.
    auto cutAt = [&](size_t offset, std::optional<uint32_t> arrivals = std::nullopt) {
        return sealed([offset, arrivals](std::vector<uint8_t>& b) {
            const size_t dropped = b.size() - 4 - offset;
            putU32(b, frameCountOffset, 1);
            if (arrivals)
                putU32(b, arrivalsOffset, *arrivals);
            putU32(b, frameLengthOffset, getU32(b, frameLengthOffset) - uint32_t(dropped));
            b.erase(b.begin() + long(offset), b.end() - 4);
        });
    };
    // A setup length that lies, the frame length making up for it.
    auto setupOf = [&](uint32_t length) {
        return sealed([length](std::vector<uint8_t>& b) {
            putU32(b, setupLengthOffset, length);
            putU32(b, frameLengthOffset, getU32(b, frameLengthOffset) + uint32_t(setupSize) - length);
        });
    };
    const struct Case {
        const char* what;
        Damage damage;
        const char* named;
    } cases[] = {
        {"cut in the arrivals", [](std::vector<uint8_t>& b) { b.resize(firstPacketLengthOffset + 5); }, "truncated"},
        {"flipped bit in a packet", [](std::vector<uint8_t>& b) { b[firstPacketLengthOffset + 5] ^= 0x10; },
         "checksum"},
        {"arrivals cut in a packet", cutAt(firstPacketLengthOffset + 6, 1), "frame 0 arrival 0 claims 3 bytes"},
        {"arrivals cut in a peer", cutAt(thirdHungUpOffset + 2), "frame 0 arrival 2 is cut off"},
        {"arrivals cut in the first", cutAt(firstPacketLengthOffset + 6), "frame 0 claims 3 arrivals"},
        {"arrivals cut before the answers", cutAt(answersOffset), "frame 0's answers of the link is cut off"},
        {"a lying arrival count", setU32(arrivalsOffset, 1000), "frame 0 claims 1000 arrivals"},
        {"a huge arrival count", setU32(arrivalsOffset, 0xFFFFFFFFu), "frame 0 claims 4294967295 arrivals"},
        {"a lying packet length", setU32(firstPacketLengthOffset, 0x7FFFFFFFu), "claims 2147483647 bytes"},
        {"a hang-up given as 2", setByte(secondHungUpOffset, 2), "arrival 1 gives its hang-up as 2"},
        {"a hang-up with bytes", setByte(firstPacketLengthOffset - 1, 1), "a hang-up that carries 3 bytes"},
        {"a lying answer count", setU32(answersOffset, 1000), "frame 0 claims 1000 answers of the link"},
        {"an answer given as 2", setByte(answersOffset + 4 + 8, 2), "answer 0 gives a connection as 2"},
        {"a frag limit of 0", setU32(setupOffset, 0), "its joining side offers a duel to 0 frags"},
        {"an autopilot given as 2", setByte(setupOffset + 4, 2), "the joining side's autopilot is given as 2"},
        {"a skill past hard", setByte(setupOffset + 5, 3), "the joining side's autopilot has skill 3"},
        {"a name of 32 bytes", setByte(setupOffset + 14, 32), "the joining side's name is 32 bytes"},
        {"a join that reached nobody",
         sealed([](std::vector<uint8_t>& b) { std::fill_n(b.begin() + long(setupOffset + 17), 8, 0); }),
         "its joining side's join reached nobody"},
        {"a setup cut before its host", setupOf(20), "ends before the host its join reached"},
        {"a setup one byte long", setupOf(setupSize + 1), "joining side's setup holds 1 bytes after its end"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        try {
            Replay::parse(bytes, "net.replay");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const platform::Error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("net.replay: ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": one line";
        }
    }
}

// A peer that sends without end cannot make a recording hold more than
// TapLink keeps: past it the recording keeps nothing more and says it is not
// whole, and such a recording is never written.
TEST(NetworkDuelRecording, APeerThatFloodsLeavesTheRecordingIncompleteAndBounded)
{
    Replay replay;
    replay.kind = Replay::Kind::NetworkHost;
    replay.frames.push_back(ReplayFrame{});
    auto [ours, theirs] = MemoryLink::pair();
    TapLink tap(std::move(ours), replay);
    const std::vector<uint8_t> megabyte(1024 * 1024, 0x5A);
    size_t sent = 0;
    while (sent <= TapLink::maxKeptBytes) {
        theirs->send(MemoryLink::peerId, megabyte);
        sent += megabyte.size();
        tap.takeArrivals();
        if (!replay.incomplete) {
            ASSERT_EQ(replay.links.size(), 1u);
        }
    }
    EXPECT_TRUE(replay.incomplete);
    EXPECT_TRUE(replay.links.empty()) << "what was kept is let go";
    theirs->send(MemoryLink::peerId, megabyte);
    EXPECT_EQ(tap.takeArrivals().size(), 1u) << "the duel still gets what arrives";
    EXPECT_TRUE(replay.links.empty());
    EXPECT_THROW(replay.encode(), platform::Error);
}
