#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/NetComputer.h"

namespace platform {

// The game's network session: TCP connections to other copies of the game that
// use the same application identifier, carrying packets of raw bytes on named
// channels (the wire format is in docs/network.md). Everything runs on the
// game's one thread: sockets make progress and handlers run only inside
// poll(), which the frame loop calls for every live session (pollAll()) before
// each frame, so a packet never arrives in the middle of a frame. Each connection sends a keep-alive
// every keepAliveInterval and is dropped when nothing arrived from it for
// silenceTimeout; every connection that ends, for whatever reason, is reported
// once to the disconnect handlers. Handlers must not destroy their session or
// call its connect(), which both run the sockets themselves.
//
// Connections that have not said a hello yet cost the host a socket each and
// give nothing back, so at most maxAwaitingHello of them are kept (a newer one
// pushes the oldest out) and dropUngreeted() ends those that stay mute. Every
// connection but the player's (setPlayer()), greeted or not, counts towards
// callerLimit(): past it, a new caller pushes out the one heard from longest
// ago, so that callers can never use up the file handles the player's own
// join needs.
class NetSession {
public:
    using PacketHandler = std::function<void(const std::vector<uint8_t>& payload, NetComputer& from)>;
    using DisconnectHandler = std::function<void(NetComputer& computer)>;

    static constexpr size_t maxAwaitingHello = 16;
    static constexpr uint32_t helloDeadlineMs = 5000;
    static constexpr size_t maxCallers = 32;
    // Kept free for the game's own files, windows and devices and for the
    // player's connection, whatever callers come.
    static constexpr size_t reservedHandles = 64;

    // maxCallers, or fewer where the process may open few files: half of
    // what RLIMIT_NOFILE leaves beyond reservedHandles, and at least one.
    static size_t callerLimit();

    explicit NetSession(const std::string& applicationId,
                        std::chrono::milliseconds keepAliveInterval = std::chrono::seconds(1),
                        std::chrono::milliseconds silenceTimeout = std::chrono::seconds(10));
    // Sends what is still queued (waiting at most half a second), then closes
    // every connection without reporting it, so a last "goodbye" packet arrives.
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // Accepts connections on the port (0: any free port, see listeningPort())
    // on all addresses. Throws Error naming the port when it is taken.
    void startListening(uint16_t port);
    // Existing connections stay open.
    void stopListening();
    // The port being listened on, or 0 when not listening.
    uint16_t listeningPort() const;

    // Resolves the host name, connects and waits for the peer's hello, blocking
    // at most for the timeout in all. Throws Error naming the address and port
    // when there is no such host, the connection is refused, the peer is not
    // this game (another hello, other bytes, or it hung up first) or its hello
    // did not come in time. Only a peer that greeted is returned.
    NetComputer connect(const std::string& host, uint16_t port,
                        std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // The connection that the caller limit never closes (the host's current
    // opponent); a default handle names none.
    void setPlayer(const NetComputer& player);
    // The connections open now.
    size_t connectionCount() const;

    // Ends every connection that has waited helloDeadlineMs without a hello.
    // `now` is the caller's millisecond clock (the frame's); a connection is
    // timed from the first call that sees it, so a test can step time by hand.
    void dropUngreeted(uint32_t now);

    // Handlers stay attached for as long as the returned Connection lives.
    Connection onPacket(const std::string& channel, PacketHandler handler);
    Connection onDisconnect(DisconnectHandler handler);

    // Runs whatever socket work is ready without blocking and delivers the
    // packets and disconnects that arrived, in arrival order.
    void poll();
    static void pollAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
