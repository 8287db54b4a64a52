#include "platform/NetLink.h"

#include <asio/write.hpp>
#include <cstring>

namespace platform {

namespace {

uint64_t nextLinkId = 1;

} // namespace

NetLink::NetLink(asio::ip::tcp::socket socket, const std::string& applicationId, Owner& owner)
    : socket_(std::move(socket)),
      applicationId_(applicationId),
      owner_(owner),
      id_(nextLinkId++),
      lastHeard_(std::chrono::steady_clock::now())
{
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
}

void NetLink::start()
{
    netframe::appendHello(queued_, applicationId_);
    writeQueued();
    readMore();
}

void NetLink::send(const std::string& channel, const uint8_t* payload, size_t size)
{
    if (!open_)
        return;
    size_t frameSize = netframe::lengthFieldSize + 1 + channel.size() + size;
    if (writing_.size() + queued_.size() + frameSize > maxQueuedBytes) {
        close();
        return;
    }
    netframe::appendFrame(queued_, channel, payload, size);
    if (writing_.empty())
        writeQueued();
}

void NetLink::sendKeepAlive() { send(std::string(), nullptr, 0); }

void NetLink::resume()
{
    deliveredThisPoll_ = 0;
    if (open_ && !reading_)
        processInput();
}

bool NetLink::isSilent(std::chrono::steady_clock::duration timeout)
{
    // Bytes waiting in the socket or held back by us count as heard: the peer
    // is alive even if we were too busy to read.
    if (!open_ || !reading_ || std::chrono::steady_clock::now() - lastHeard_ < timeout)
        return false;
    asio::error_code error;
    return socket_.available(error) == 0;
}

uint32_t NetLink::awaitingHelloSince(uint32_t now)
{
    if (!helloTimed_) {
        helloTimed_ = true;
        awaitingHelloSince_ = now;
    }
    return awaitingHelloSince_;
}

bool NetLink::hasQueuedOutput() const { return open_ && !(writing_.empty() && queued_.empty()); }

void NetLink::close()
{
    if (!open_)
        return;
    open_ = false;
    asio::error_code ignored;
    socket_.close(ignored);
}

void NetLink::closeGracefully()
{
    if (!open_)
        return;
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    close();
}

void NetLink::readMore()
{
    reading_ = true;
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(input_.data() + inputSize_, input_.size() - inputSize_),
                            [self](const asio::error_code& error, size_t bytes) { self->onRead(error, bytes); });
}

void NetLink::onRead(const asio::error_code& error, size_t bytes)
{
    reading_ = false;
    if (!open_)
        return;
    if (error) {
        close();
        return;
    }
    inputSize_ += bytes;
    lastHeard_ = std::chrono::steady_clock::now();
    processInput();
}

// The hello is checked whether or not frames may be delivered, so that
// connecting can wait for it without handing any packet to the game.
void NetLink::processInput()
{
    size_t offset = 0;
    while (open_ && (!helloReceived_ || mayDeliver())) {
        const uint8_t* data = input_.data() + offset;
        size_t size = inputSize_ - offset;
        size_t used = helloReceived_ ? consumeFrame(data, size) : consumeHello(data, size);
        if (used == 0)
            break;
        offset += used;
    }
    if (!open_)
        return;
    std::memmove(input_.data(), input_.data() + offset, inputSize_ - offset);
    inputSize_ -= offset;
    // Held-back frames wait in the buffer; reading on could not hold more anyway.
    if (!helloReceived_ || mayDeliver())
        readMore();
}

bool NetLink::mayDeliver() const { return owner_.deliveryAllowed() && deliveredThisPoll_ < deliveryBudgetPerPoll; }

size_t NetLink::consumeHello(const uint8_t* data, size_t size)
{
    auto hello = netframe::parseHello(data, size, applicationId_);
    if (hello.status == netframe::Parsed::Invalid)
        close();
    if (hello.status != netframe::Parsed::Complete)
        return 0;
    helloReceived_ = true;
    return hello.length;
}

size_t NetLink::consumeFrame(const uint8_t* data, size_t size)
{
    auto frame = netframe::parseFrame(data, size);
    if (frame.status == netframe::Parsed::Invalid)
        close();
    if (frame.status != netframe::Parsed::Complete)
        return 0;
    deliveredThisPoll_ += frame.length;
    // Frames without a channel name belong to the session layer (keep-alive).
    if (frame.channelLength > 0) {
        channel_.assign(reinterpret_cast<const char*>(frame.channel), frame.channelLength);
        payload_.assign(frame.payload, frame.payload + frame.payloadLength);
        owner_.deliver(*this, channel_, payload_);
    }
    return frame.length;
}

// What the socket takes at once leaves our memory now, so that the queue
// holds only what the peer has not yet made room for: a frame's worth of
// answers, sent between two polls, never counts against a peer that reads.
void NetLink::writeQueued()
{
    asio::error_code error;
    socket_.non_blocking(true, error);
    const size_t written = error ? 0 : socket_.write_some(asio::buffer(queued_), error);
    if (error && error != asio::error::would_block && error != asio::error::try_again) {
        close();
        return;
    }
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(written));
    if (queued_.empty())
        return;
    std::swap(writing_, queued_);
    queued_.clear();
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(writing_),
                      [self](const asio::error_code& error, size_t) { self->onWritten(error); });
}

void NetLink::onWritten(const asio::error_code& error)
{
    writing_.clear();
    if (!open_)
        return;
    if (error) {
        close();
        return;
    }
    if (!queued_.empty())
        writeQueued();
}

} // namespace platform
