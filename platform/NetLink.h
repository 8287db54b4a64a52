#pragma once

// Standard headers first: Asio picks its handler allocator from the standard
// library's configuration macros, and a file that included Asio before them
// would free with free() what another file allocated with operator new.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "platform/NetFrame.h"

namespace platform {

// One TCP connection of a NetSession, private to the platform layer. It sends
// our hello first, checks the peer's, cuts the incoming bytes into frames,
// queues outgoing frames and remembers when the peer was last heard. Memory is
// bounded both ways: the receive buffer holds one largest frame, and a peer
// that stops reading is dropped once what its socket would not take passes
// maxQueuedBytes.
class NetLink : public std::enable_shared_from_this<NetLink> {
public:
    // What a link needs from its session.
    class Owner {
    public:
        // False while the session runs its sockets outside poll() (connecting,
        // shutting down); the link then keeps its frames until the next poll.
        virtual bool deliveryAllowed() const = 0;
        virtual void deliver(NetLink& link, const std::string& channel, const std::vector<uint8_t>& payload) = 0;

    protected:
        ~Owner() = default;
    };

    static constexpr size_t maxQueuedBytes = 256 * 1024;
    // A flooding peer cannot keep one poll() busy for ever.
    static constexpr size_t deliveryBudgetPerPoll = 64 * 1024;

    NetLink(asio::ip::tcp::socket socket, const std::string& applicationId, Owner& owner);
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // Sends the hello and starts reading; separate from the constructor because
    // the handlers need shared_from_this().
    void start();

    void send(const std::string& channel, const uint8_t* payload, size_t size);
    void sendKeepAlive();

    // Called at the start of every poll: delivers what was held back and reads on.
    void resume();

    // Nothing arrived for the timeout and nothing is waiting to be read.
    bool isSilent(std::chrono::steady_clock::duration timeout);
    bool hasQueuedOutput() const;
    // The peer's hello has arrived and matched ours.
    bool helloReceived() const { return helloReceived_; }
    // When the session first saw this link still without a hello, on the
    // caller's millisecond clock; the first call sets it to now.
    uint32_t awaitingHelloSince(uint32_t now);

    // Ends the connection; the session reports it at its next poll.
    void close();
    // Sends what is queued as far as it went, then a FIN, then closes.
    void closeGracefully();

    bool isOpen() const { return open_; }
    // When a byte last arrived (the link's start until one does).
    std::chrono::steady_clock::time_point lastHeard() const { return lastHeard_; }
    uint64_t id() const { return id_; }

private:
    void readMore();
    void onRead(const asio::error_code& error, size_t bytes);
    void processInput();
    bool mayDeliver() const;
    // Each takes what it can from the start of the unread bytes and returns the
    // bytes consumed; 0 means wait for more (or the link was closed).
    size_t consumeHello(const uint8_t* data, size_t size);
    size_t consumeFrame(const uint8_t* data, size_t size);
    void writeQueued();
    void onWritten(const asio::error_code& error);

    asio::ip::tcp::socket socket_;
    const std::string applicationId_;
    Owner& owner_;
    uint64_t id_;
    bool open_ = true;
    bool helloReceived_ = false;
    bool helloTimed_ = false;
    uint32_t awaitingHelloSince_ = 0;
    bool reading_ = false;
    size_t deliveredThisPoll_ = 0;
    std::chrono::steady_clock::time_point lastHeard_;

    std::vector<uint8_t> input_ = std::vector<uint8_t>(netframe::maxFrameSize);
    size_t inputSize_ = 0;
    std::string channel_;
    std::vector<uint8_t> payload_;

    std::vector<uint8_t> writing_;
    std::vector<uint8_t> queued_;
};

} // namespace platform
