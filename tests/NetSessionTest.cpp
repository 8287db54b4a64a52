/*
 * Tests sessions that exchange packets over TCP on named channels, with both ends in this process
 * on the loopback address. The host is driven either by a second session or by a raw socket that
 * writes the wire bytes by hand, so that split, broken and missing input can be sent too. A peer
 * has to send its hello before its frames count. Handlers run while a session is polled, so a test
 * acts first and then waits in pollUntil until a recorder's lists, or the bytes a raw peer has
 * read, show the expected state. The fixture gives its tests a host that already listens on a free
 * port.
 */
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/NetSession.h"
#include "support/Polling.h"
#include "support/RawSocket.h"

using namespace std::chrono_literals;
using platform::Connection;
using platform::NetComputer;
using platform::NetSession;
using testing_support::pollUntil;

namespace {

using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;

// The wire format written out by hand, as a peer in another language would.
Bytes hello(const std::string& applicationId)
{
    // The identifier's length takes a single byte, so identifiers here must stay under 256
    // characters. hello("a") is seven bytes: the four letters, version 1, length 1 and 'a'.
    Bytes bytes{'K', 'V', 'N', 'S', 1, static_cast<uint8_t>(applicationId.size())};
    bytes.insert(bytes.end(), applicationId.begin(), applicationId.end());
    return bytes;
}

// Builds the five bytes before the channel name without checking that the two lengths agree, which
// lets a test announce impossible sizes.
Bytes frameHeader(uint32_t bodySize, uint8_t channelLength)
{
    // The size goes out lowest byte first whatever this machine's byte order: 4097, or 0x1001,
    // becomes 1, 16, 0, 0.
    return {uint8_t(bodySize), uint8_t(bodySize >> 8), uint8_t(bodySize >> 16), uint8_t(bodySize >> 24), channelLength};
}

Bytes frame(const std::string& channel, const Bytes& payload)
{
    // The body size counts the channel length byte, the name and the payload, but not the four
    // size bytes. For "Game" and one payload byte it is 1 + 4 + 1 = 6, and the whole frame takes
    // 10 bytes.
    Bytes bytes = frameHeader(uint32_t(1 + channel.size() + payload.size()), uint8_t(channel.size()));
    bytes.insert(bytes.end(), channel.begin(), channel.end());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A body of one byte, which is a channel length of zero: no name and no payload.
const Bytes keepAliveFrame{1, 0, 0, 0, 0};

// Takes the first operand by value, so a chain of additions extends a copy and leaves the named
// operands as they were.
Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Fills a payload whose bytes show lost, repeated or shifted data. The values wrap at 256, and as
// 7 is odd, 256 bytes in a row are all different; seed 1 starts 1, 8, 15.
Bytes pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// A hand-driven peer on a plain non-blocking socket, for bytes no session
// would ever send.
class RawPeer {
public:
    explicit RawPeer(uint16_t port, int receiveBufferSize = 0)
        : fd_(testing_support::connectRawSocket(port, receiveBufferSize))
    {
    }
    ~RawPeer() { close(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // Writes everything, letting the sessions run while the socket is full.
    void write(const Bytes& bytes)
    {
        size_t sent = 0;
        // A send may take just part of the bytes, so each try goes on from the count sent so far.
        // EAGAIN means a full buffer and leads to another try, while any other error ends the wait
        // at once with the count short, which the check below reports.
        bool written = pollUntil([&] {
            ssize_t result = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (result > 0)
                sent += size_t(result);
            return sent == bytes.size() || (result < 0 && errno != EAGAIN);
        });
        EXPECT_TRUE(written && sent == bytes.size()) << "wrote " << sent << " of " << bytes.size();
    }

    // Drains what has arrived without blocking and returns everything read since the connection
    // opened, not just the new bytes. The reference is to the growing buffer, so its contents
    // change with later calls.
    const Bytes& received()
    {
        uint8_t chunk[4096];
        // EAGAIN means nothing more for now. A result of zero is an orderly close, and any other
        // error, such as a reset, counts as the end too; after that the socket is not read again.
        while (!ended_) {
            ssize_t result = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (result > 0)
                received_.insert(received_.end(), chunk, chunk + result);
            else if (result < 0 && errno == EAGAIN)
                break;
            else
                ended_ = true;
        }
        return received_;
    }

    // The session closed or reset the connection.
    bool ended()
    {
        // The end of the stream shows up only behind the bytes still queued, so those have to be
        // read first.
        received();
        return ended_;
    }

    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // Forgetting the number keeps the destructor from closing it a second time after a test
        // has called close(), when the system may have given the same number to another socket.
        fd_ = -1;
    }

private:
    int fd_;
    Bytes received_;
    bool ended_ = false;
};

// The sender's handle is stored by value, so a test can answer or compare it long after the
// handler has returned.
struct Packet {
    Bytes payload;
    NetComputer from;
};

// Records what a session delivers on one channel and which computers it
// reports as gone, in one ordered event list too.
class Recorder {
public:
    // Both handlers capture this, so a recorder must stay where it was built for as long as they
    // are connected.
    explicit Recorder(NetSession& session, const std::string& channel = "Game")
        : packetConnection_(session.onPacket(channel,
                                             [this](const Bytes& payload, NetComputer& from) {
                                                 packets.push_back({payload, from});
                                                 events.push_back("packet");
                                             })),
          disconnectConnection_(session.onDisconnect([this](NetComputer& computer) {
              disconnects.push_back(computer);
              events.push_back("disconnect");
          }))
    {
    }

    std::vector<Packet> packets;
    std::vector<NetComputer> disconnects;
    std::vector<std::string> events;

private:
    // Declared after the lists on purpose: members are built in order and destroyed in reverse, so
    // the lists exist before a handler can write to them and outlast the connections.
    Connection packetConnection_;
    Connection disconnectConnection_;
};

class NetSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 asks the system for any free port, so tests running side by side do not collide.
        // The number is read back for the peers to connect to.
        host.startListening(0);
        port = host.listeningPort();
        ASSERT_NE(port, 0);
    }

    // A raw peer that has said a correct hello and sent one packet, so that
    // the host knows its computer.
    NetComputer introduce(RawPeer& raw)
    {
        // The packet count is taken first, because a test may introduce several peers to one host.
        // The wait is for exactly one more packet than before.
        size_t known = hostLog.packets.size();
        raw.write(hello("a") + frame("Game", {42}));
        EXPECT_TRUE(pollUntil([&] { return hostLog.packets.size() == known + 1; }));
        // The last packet's sender is the handle wanted. If nothing was ever recorded, back()
        // would have no element to return, so the caller gets an unconnected computer.
        return hostLog.packets.empty() ? NetComputer() : hostLog.packets.back().from;
    }

    NetSession host{"a"};
    // Held by pointer so that a test can destroy the guest halfway through with reset(). It must
    // be declared before guestLog, which is built from it.
    std::unique_ptr<NetSession> guest = std::make_unique<NetSession>("a");
    Recorder hostLog{host};
    // Outlives the guest in some tests: releasing its handlers then is harmless.
    Recorder guestLog{*guest};
    uint16_t port = 0;
};

TEST_F(NetSessionTest, GreetsWithItsHelloAndTurnsAwayStrangers)
{
    RawPeer greeted(port);
    Bytes expected = hello("a");
    ASSERT_TRUE(pollUntil([&] { return greeted.received().size() >= expected.size(); }));
    // Compares just the first bytes, since more may already have followed the hello.
    EXPECT_EQ(Bytes(greeted.received().begin(), greeted.received().begin() + long(expected.size())), expected);

    const struct {
        const char* name;
        Bytes bytes;
    } strangers[] = {
        {"wrong magic", Bytes{'K', 'V', 'N', 'X', 1, 1, 'a'}},
        {"wrong version", Bytes{'K', 'V', 'N', 'S', 2, 1, 'a'}},
        {"other identifier", hello("b")},
        {"longer identifier", hello("ab")},
        {"empty identifier", hello("")},
        {"frame before hello", frame("Game", {1, 2})},
        {"not this game", Bytes{'G', 'E', 'T', ' ', '/', '\r', '\n'}},
    };
    // Each stranger adds a well-formed "Game" frame to its bad greeting. A host that merely
    // skipped the greeting would record that packet, and the check after the loop would fail.
    for (const auto& stranger : strangers) {
        SCOPED_TRACE(stranger.name);
        // Disconnects pile up over the loop, so each round waits for one more than it started
        // with.
        size_t reported = hostLog.disconnects.size();
        RawPeer raw(port);
        raw.write(stranger.bytes + frame("Game", {1}));
        EXPECT_TRUE(pollUntil([&] { return raw.ended() && hostLog.disconnects.size() == reported + 1; }));
    }
    EXPECT_TRUE(hostLog.packets.empty());

    // A session of another game fails to connect, and each side drops the other.
    NetSession other("b");
    Recorder otherLog(other);
    size_t reported = hostLog.disconnects.size();
    EXPECT_THROW(other.connect("127.0.0.1", port), platform::Error);
    EXPECT_TRUE(pollUntil([&] { return hostLog.disconnects.size() == reported + 1; }));
    // Gives a wrongly queued report the chance to reach the handler before the list is checked.
    other.poll();
    EXPECT_TRUE(otherLog.disconnects.empty()) << "a connection never handed out is not reported";
    EXPECT_TRUE(hostLog.packets.empty());
}

namespace {

// A plain listener on a free loopback port that answers each caller the same
// way: with nothing, with these bytes, or by hanging up at once.
class RawServer {
public:
    // With Silence nobody calls accept(), yet the caller's TCP connection still opens, because the
    // system completes it from the listen queue.
    enum class Answer { Silence, Bytes, HangUp };

    RawServer(Answer answer, Bytes bytes = {}) : answer_(answer), bytes_(std::move(bytes))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // EXPECT rather than ASSERT, as the fatal checks return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        // Reads back the port that the system chose for the zero in the address.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The caller's connect() blocks, so the answer comes from a thread.
        if (answer_ != Answer::Silence)
            thread_ = std::thread([this] { answerOne(); });
    }
    ~RawServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::shutdown(caller_.load(), SHUT_RDWR);
        // The thread uses fd_ and the other members, so it has to finish before the listener is
        // closed and the object goes. A silent server never started one.
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    uint16_t port = 0;

private:
    // Runs on the thread and serves a single caller, then returns. A failed accept(), as when the
    // destructor shuts the listener down first, ends it without an answer.
    void answerOne()
    {
        int caller = ::accept(fd_, nullptr, nullptr);
        if (caller < 0)
            return;
        // Published so that the destructor can shut this socket down and wake the recv() below.
        caller_ = caller;
        if (answer_ == Answer::Bytes)
            ::send(caller, bytes_.data(), bytes_.size(), MSG_NOSIGNAL);
        // Keeps the connection open until the caller has given up on it.
        uint8_t sink[256];
        // Throws away what the caller sends until it closes or the socket is shut down. HangUp
        // skips the loop and closes straight away.
        while (answer_ == Answer::Bytes && ::recv(caller, sink, sizeof sink, 0) > 0) {
        }
        ::close(caller);
    }

    Answer answer_;
    Bytes bytes_;
    int fd_ = -1;
    // Written by the answering thread and read by the destructor on the test's thread, hence
    // atomic. It is -1 until a caller has been accepted.
    std::atomic<int> caller_{-1};
    std::thread thread_;
};

} // namespace

// A bare TCP accept is no host: connecting succeeds only once the other side
// has greeted as this game, and fails with a reason, within the timeout, when
// it stays silent, talks another protocol or another game, or hangs up.
TEST(NetSessionConnect, SucceedsOnlyAfterTheHostsHelloAndSaysWhyNot)
{
    using Answer = RawServer::Answer;
    // "KVN" is a correct beginning, so it cannot be called wrong and runs into the timeout like
    // silence. The garbage already differs in its first byte, and a hang-up can never become a
    // greeting, so both count as another game.
    const struct {
        const char* name;
        Answer answer;
        Bytes bytes;
        const char* reason;
    } servers[] = {
        {"silent", Answer::Silence, {}, "no greeting"},
        {"garbage", Answer::Bytes, {'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2', '0', '0'}, "not this game"},
        {"another game", Answer::Bytes, hello("b"), "not this game"},
        {"half a hello", Answer::Bytes, Bytes{'K', 'V', 'N'}, "no greeting"},
        {"hangs up", Answer::HangUp, {}, "not this game"},
    };
    // One guest makes all the attempts, so a failed one must leave the session fit for the next.
    NetSession guest("a");
    Recorder guestLog(guest);
    for (const auto& server : servers) {
        SCOPED_TRACE(server.name);
        RawServer raw(server.answer, server.bytes);
        try {
            guest.connect("127.0.0.1", raw.port, 300ms);
            ADD_FAILURE() << "connected";
        } catch (const platform::Error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("127.0.0.1:" + std::to_string(raw.port)), std::string::npos) << message;
            EXPECT_NE(message.find(server.reason), std::string::npos) << message;
        }
    }
    // The failed attempts never gave out a computer, so even after a poll none may be reported as
    // gone.
    guest.poll();
    EXPECT_TRUE(guestLog.disconnects.empty());

    RawServer greeter(Answer::Bytes, hello("a"));
    NetComputer host = guest.connect("127.0.0.1", greeter.port, 2s);
    EXPECT_TRUE(host.isConnected());
}

// Callers that never greet are timed on the clock the caller passes in and
// dropped after five seconds; those that greeted stay however long they wait.
TEST_F(NetSessionTest, DropsCallersThatDoNotGreetWithinFiveSeconds)
{
    RawPeer mute(port);
    RawPeer greeted(port);
    introduce(greeted);
    const uint32_t start = 123456;
    // The same start time is passed on every try, so however long the wait really takes, no time
    // passes on the clock that the deadline uses. The hello that reaches the mute peer shows that
    // the host has accepted it.
    ASSERT_TRUE(pollUntil([&] {
        host.dropUngreeted(start);
        return hostLog.disconnects.empty() && !mute.received().empty();
    }));
    // One millisecond before the deadline the caller stays, and at the deadline itself it goes:
    // the limit is inclusive.
    host.dropUngreeted(start + NetSession::helloDeadlineMs - 1);
    host.poll();
    EXPECT_FALSE(mute.ended()) << "dropped before its time";
    host.dropUngreeted(start + NetSession::helloDeadlineMs);
    EXPECT_TRUE(pollUntil([&] { return mute.ended() && hostLog.disconnects.size() == 1; }));
    // A hundred deadlines later the greeted peer must still be there, with no second disconnect.
    host.dropUngreeted(start + 100 * NetSession::helloDeadlineMs);
    host.poll();
    EXPECT_FALSE(greeted.ended());
    EXPECT_EQ(hostLog.disconnects.size(), 1u);
}

// At most sixteen callers wait for their hello at once; each one more pushes
// the oldest waiting one out, so a real player who greets at once gets in.
TEST_F(NetSessionTest, KeepsAtMostSixteenCallersWaitingForTheirHello)
{
    // With a limit of 16 this makes 21 callers: numbers 0 to 4 are pushed out and 5 to 20 go on
    // waiting.
    const size_t extra = 5;
    std::vector<std::unique_ptr<RawPeer>> mute;
    for (size_t i = 0; i < NetSession::maxAwaitingHello + extra; ++i)
        mute.push_back(std::make_unique<RawPeer>(port));
    ASSERT_TRUE(pollUntil([&] { return hostLog.disconnects.size() == extra; }));
    // One more poll, so that a caller dropped beyond the expected five would show up below.
    host.poll();
    for (size_t i = 0; i < mute.size(); ++i)
        EXPECT_EQ(mute[i]->ended(), i < extra) << "caller " << i;

    // The player is one caller too many until its hello is read, so caller 5, now the oldest, has
    // to go.
    RawPeer player(port);
    introduce(player);
    EXPECT_FALSE(player.ended());
    EXPECT_TRUE(mute[extra]->ended()) << "the oldest waiting caller made room";
}

TEST_F(NetSessionTest, PacketsTravelBothWaysOnTheirOwnChannel)
{
    Recorder otherChannel(host, "Other");
    NetComputer server = guest->connect("127.0.0.1", port);
    // A body holds at most 4096 bytes. The channel length byte and the four letters of "Game"
    // leave 4091 for the payload.
    const size_t largest = 4096 - 1 - 4;
    // Covers both ends of the range. An empty payload on a named channel is a real packet and must
    // be delivered, unlike a keep-alive.
    const std::vector<Bytes> payloads = {{}, {7}, pattern(40, 1), pattern(largest, 2)};
    for (const Bytes& payload : payloads)
        server.send("Game", payload);
    server.send("Other", {5, 5});

    ASSERT_TRUE(
        pollUntil([&] { return hostLog.packets.size() == payloads.size() && otherChannel.packets.size() == 1; }));
    for (size_t i = 0; i < payloads.size(); ++i) {
        EXPECT_EQ(hostLog.packets[i].payload, payloads[i]) << "packet " << i;
        EXPECT_EQ(hostLog.packets[i].from, hostLog.packets[0].from);
    }
    EXPECT_EQ(otherChannel.packets[0].payload, (Bytes{5, 5}));
    EXPECT_NE(hostLog.packets[0].from, NetComputer());

    // The handle that came with a packet is also the way back to its sender.
    hostLog.packets[0].from.send("Game", {9, 8, 7});
    ASSERT_TRUE(pollUntil([&] { return guestLog.packets.size() == 1; }));
    EXPECT_EQ(guestLog.packets[0].payload, (Bytes{9, 8, 7}));
    EXPECT_EQ(guestLog.packets[0].from, server);

    // One byte more makes the body 4097. The sender gets the error at once and nothing goes out,
    // so the connection survives, as the disconnect checks below confirm.
    EXPECT_THROW(server.send("Game", Bytes(largest + 1)), platform::Error);
    // A channel length of zero is how a keep-alive looks on the wire, so a packet needs a name.
    EXPECT_THROW(server.send("", {1}), platform::Error);
    EXPECT_TRUE(hostLog.disconnects.empty());
    EXPECT_TRUE(guestLog.disconnects.empty());
}

TEST_F(NetSessionTest, HoldsPacketsBackWhileConnectingUntilThePoll)
{
    guest->connect("127.0.0.1", port).send("Game", {1});
    ASSERT_TRUE(pollUntil([&] { return hostLog.packets.size() == 1; }));
    hostLog.packets[0].from.send("Game", {2});
    // The reply may already be waiting at the guest while this second connect runs. The handler
    // must not be called from inside connect, which the empty list checks.
    guest->connect("127.0.0.1", port);
    EXPECT_TRUE(guestLog.packets.empty());
    EXPECT_TRUE(pollUntil([&] { return guestLog.packets.size() == 1; }));
}

// Pumping the window's events leaves the sockets alone: packets arrive only
// when the frame loop polls, never in the middle of a mode's frame.
TEST_F(NetSessionTest, TheEventPumpLeavesPacketsToTheFrameLoopsPoll)
{
    guest->connect("127.0.0.1", port).send("Game", {3});
    for (int i = 0; i < 50; ++i)
        platform::Display::keepAlive();
    EXPECT_TRUE(hostLog.packets.empty());
    ASSERT_TRUE(pollUntil([&] { return !hostLog.packets.empty(); }));
    EXPECT_EQ(hostLog.packets[0].payload, Bytes{3});
}

TEST_F(NetSessionTest, ReassemblesFramesHoweverTheBytesArrive)
{
    RawPeer raw(port);
    Bytes greeting = hello("a");
    // Cuts the hello inside its four letters, so the host has to keep the first part between
    // polls.
    raw.write(Bytes(greeting.begin(), greeting.begin() + 3));
    host.poll();
    raw.write(Bytes(greeting.begin() + 3, greeting.end()));
    host.poll();
    // Two frames and a keep-alive in one write, then a frame byte by byte.
    raw.write(frame("Game", {1, 2}) + keepAliveFrame + frame("Game", pattern(300, 3)));
    // These twelve bytes are polled one by one, so the size field, the channel name and the
    // payload each get split.
    for (uint8_t byte : frame("Game", {4, 5, 6})) {
        raw.write({byte});
        host.poll();
    }
    // Three packets from four frames: the keep-alive between the first two delivers nothing.
    ASSERT_TRUE(pollUntil([&] { return hostLog.packets.size() == 3; }));
    EXPECT_EQ(hostLog.packets[0].payload, (Bytes{1, 2}));
    EXPECT_EQ(hostLog.packets[1].payload, pattern(300, 3));
    EXPECT_EQ(hostLog.packets[2].payload, (Bytes{4, 5, 6}));
    EXPECT_TRUE(hostLog.disconnects.empty());
}

TEST_F(NetSessionTest, DeliversAFloodOfFramesInOrder)
{
    RawPeer raw(port);
    NetComputer peer = introduce(raw);
    Bytes flood;
    // Each frame takes 4 + 1 + 4 + 4000 = 4009 bytes, about 1.6 million in all, so the host has to
    // read while the peer is still writing.
    const int count = 400;
    for (int i = 0; i < count; ++i) {
        Bytes next = frame("Game", pattern(4000, uint8_t(i)));
        flood.insert(flood.end(), next.begin(), next.end());
    }
    raw.write(flood);
    // The packet from introduce() comes first, so there is one more than the flood, and frame i is
    // found at i + 1.
    ASSERT_TRUE(pollUntil([&] { return hostLog.packets.size() == size_t(count) + 1; }));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(hostLog.packets[size_t(i) + 1].payload, pattern(4000, uint8_t(i))) << "frame " << i;
    EXPECT_TRUE(peer.isConnected());
}

TEST_F(NetSessionTest, MalformedFramesEndTheConnection)
{
    // Just the header is sent, so the host must judge by it without waiting for a body. Adding the
    // four size bytes to 0xFFFFFFFF would wrap round to 3 in 32 bits. An empty body lacks even its
    // channel length byte, and a body of 3 has 2 bytes left for a name of 3.
    const struct {
        const char* name;
        Bytes header;
    } cases[] = {
        {"one byte over the limit", frameHeader(4097, 4)},
        {"far over the limit", frameHeader(0xFFFFFFFF, 4)},
        {"empty body", frameHeader(0, 0)},
        {"channel longer than the body", frameHeader(3, 3)},
    };
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        RawPeer raw(port);
        NetComputer peer = introduce(raw);
        raw.write(malformed.header);
        ASSERT_TRUE(pollUntil([&] { return raw.ended() && !hostLog.disconnects.empty(); }));
        EXPECT_EQ(hostLog.disconnects.back(), peer);
        EXPECT_FALSE(peer.isConnected());
    }
}

TEST_F(NetSessionTest, ReportsPeersThatLeave)
{
    RawPeer raw(port);
    NetComputer rawComputer = introduce(raw);
    raw.close();
    ASSERT_TRUE(pollUntil([&] { return hostLog.disconnects.size() == 1; }));
    EXPECT_EQ(hostLog.disconnects[0], rawComputer);

    // A session's last packet still arrives when it is destroyed right after.
    hostLog.events.clear();
    guest->connect("127.0.0.1", port).send("Game", {6});
    guest.reset();
    ASSERT_TRUE(pollUntil([&] { return hostLog.disconnects.size() == 2; }));
    EXPECT_EQ(hostLog.events, (std::vector<std::string>{"packet", "disconnect"}));
    // A handle to a computer that has left still equals the sender of its last packet. It reports
    // no connection, and sending through it does nothing instead of throwing.
    NetComputer departed = hostLog.disconnects[1];
    EXPECT_EQ(departed, hostLog.packets.back().from);
    EXPECT_FALSE(departed.isConnected());
    EXPECT_NO_THROW(departed.send("Game", {1}));
}

TEST_F(NetSessionTest, DropsAPeerThatStopsReading)
{
    // A small receive buffer fills soon, and as this peer never reads, what the host sends has to
    // pile up on the host's side.
    RawPeer raw(port, 4096);
    NetComputer peer = introduce(raw);
    const Bytes payload = pattern(4000, 9);
    size_t sent = 0;
    // The cap of 64 MiB, at most 16,778 sends of 4000 bytes, ends the loop if the host never gives
    // up on the peer; the check below then fails.
    while (hostLog.disconnects.empty() && sent < 64 * 1024 * 1024) {
        peer.send("Game", payload);
        sent += payload.size();
        host.poll();
    }
    ASSERT_EQ(hostLog.disconnects.size(), 1u);
    EXPECT_EQ(hostLog.disconnects[0], peer);
}

TEST_F(NetSessionTest, ConnectResolvesNamesAndNamesTheAddressWhenItFails)
{
    NetComputer byName = guest->connect("localhost", port);
    byName.send("Game", {1});
    EXPECT_TRUE(pollUntil([&] { return hostLog.packets.size() == 1; }));

    NetSession rival("a");
    try {
        rival.startListening(port);
        ADD_FAILURE() << "listening on a taken port succeeded";
    } catch (const platform::Error& error) {
        EXPECT_NE(std::string(error.what()).find(std::to_string(port)), std::string::npos) << error.what();
    }

    // Frees the port, while the fixture's variable keeps the old number for the attempts below.
    host.stopListening();
    EXPECT_EQ(host.listeningPort(), 0);
    // A loopback port without a listener refuses at once, so that message must not use the words
    // for a timeout. Names under .invalid are reserved and never resolve, so the second attempt
    // fails in the lookup.
    const struct {
        std::string address;
        bool refused; // a definite answer, never a timeout
    } failing[] = {{"127.0.0.1", true}, {"no-such-host.invalid", false}};
    for (const auto& attempt : failing) {
        std::string expected = attempt.address + ":" + std::to_string(port);
        try {
            guest->connect(attempt.address, port, 2s);
            ADD_FAILURE() << "connected to " << expected;
        } catch (const platform::Error& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(expected), std::string::npos) << message;
            if (attempt.refused) {
                EXPECT_EQ(message.find("no answer"), std::string::npos) << message;
            }
        }
    }
}

TEST_F(NetSessionTest, SendingWithoutAConnectionDoesNothing)
{
    NetComputer nobody;
    EXPECT_NO_THROW(nobody.send("Game", {1, 2, 3}));
    EXPECT_FALSE(nobody.isConnected());
    EXPECT_EQ(nobody, NetComputer());

    NetComputer server = guest->connect("127.0.0.1", port);
    EXPECT_TRUE(server.isConnected());
    EXPECT_NE(server, nobody);
    // The handle outlives the session that gave it out, and must then act like one that never had
    // a connection.
    guest.reset();
    EXPECT_FALSE(server.isConnected());
    EXPECT_NO_THROW(server.send("Game", {1}));
}

TEST_F(NetSessionTest, KeepAlivesHoldConnectionsAndSilenceEndsThem)
{
    // Here a keep-alive goes out every 20 ms, and 200 ms without a byte from the peer ends the
    // connection.
    NetSession quick("a", 20ms, 200ms);
    Recorder quickLog(quick);
    quick.startListening(0);
    RawPeer silent(quick.listeningPort());
    silent.write(hello("a"));
    // Twelve bytes: the hello of seven, then a keep-alive of five. The peer has sent its own hello
    // but nothing since, so it runs into the timeout.
    Bytes expected = hello("a") + keepAliveFrame;
    ASSERT_TRUE(pollUntil([&] { return silent.received().size() >= expected.size(); }));
    EXPECT_EQ(Bytes(silent.received().begin(), silent.received().begin() + long(expected.size())), expected);
    EXPECT_TRUE(pollUntil([&] { return quickLog.disconnects.size() == 1 && silent.ended(); }));

    // Two sessions that only exchange keep-alives outlive several timeouts.
    // Both run in this one process, so a stall of the whole process as long as
    // the timeout silences both: the timeout here is one that only a hang reaches.
    NetSession steady("a", 20ms, 1s);
    Recorder steadyLog(steady);
    steady.startListening(0);
    NetSession steadyGuest("a", 20ms, 1s);
    Recorder steadyGuestLog(steadyGuest);
    NetComputer server = steadyGuest.connect("127.0.0.1", steady.listeningPort());
    auto end = SteadyClock::now() + 3s;
    // The condition turns true after three seconds, three times the timeout. The limit of four
    // seconds is longer so that the wait is not cut short.
    pollUntil([&] { return SteadyClock::now() > end; }, 4s);
    EXPECT_TRUE(server.isConnected());
    EXPECT_TRUE(steadyGuestLog.disconnects.empty());
    EXPECT_TRUE(steadyLog.disconnects.empty());
    // Dozens of keep-alives have gone each way by now, and none may reach a handler as a packet.
    EXPECT_TRUE(steadyLog.packets.empty());
    EXPECT_TRUE(steadyGuestLog.packets.empty());
}

} // namespace
