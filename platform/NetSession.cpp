/*
 * Runs TCP sessions on one thread, with handlers of finished socket work running only inside
 * poll() or a blocking wait. Accepted and outgoing sockets both pass through adopt() into one list
 * of links, and their packets come back through deliver() to the handlers of the channel. A closed
 * link stays in the list until poll() reports it or a failed connect() forgets it. The dispatching
 * flag tells links whether they may deliver: poll() raises it, while connect(), the closing flush
 * and the turns given to other sessions lower it.
 */
#include "platform/NetSession.h"

#include <algorithm>
#include <map>
#include <sys/resource.h>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/v6_only.hpp>
#include <asio/steady_timer.hpp>

#include "platform/Error.h"
#include "platform/NetFrame.h"
#include "platform/NetLink.h"

namespace platform {

namespace {

using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// A last packet (the duel's Quit) must leave before the session closes.
constexpr auto flushTimeout = std::chrono::milliseconds(500);

// Handlers live apart from the session so that a Connection released after
// its session (the duel destroys them in either order) finds them gone safely.
struct Handlers {
    std::map<int, std::pair<std::string, std::shared_ptr<NetSession::PacketHandler>>> packet;
    std::map<int, std::shared_ptr<NetSession::DisconnectHandler>> disconnect;
    int nextId = 0;
};

// Calls every handler of the map that was attached before the call. A handler
// may attach or release handlers while it runs, so iteration goes by id.
template <typename Map, typename Call>
void forEachHandler(Map& map, int endId, Call call)
{
    // The map is searched again by id after each call, because the handler may have erased its own
    // entry and left the iterator dangling. With handlers 0, 1 and 2 and endId 3, handler 1 may
    // release itself and attach 3: the search above 1 finds 2, then the loop stops at 3.
    int id = 0;
    for (auto it = map.begin(); it != map.end() && it->first < endId; it = map.upper_bound(id)) {
        id = it->first;
        // The copy shares ownership of the handler, so the function being run outlives its own
        // release.
        auto entry = it->second;
        call(entry);
    }
}

template <typename Map>
Connection releaser(const std::shared_ptr<Handlers>& handlers, Map Handlers::*map, int id)
{
    std::weak_ptr<Handlers> weak = handlers;
    return Connection([weak, map, id] {
        if (auto alive = weak.lock())
            ((*alive).*map).erase(id);
    });
}

// One resolve-and-connect. Shared with its handlers, which may complete after
// connect() gave up on it.
struct ConnectAttempt {
    explicit ConnectAttempt(asio::io_context& io) : resolver(io), socket(io) {}

    // Only the first result counts: after abandon(), the aborted operations still complete and
    // must not overwrite the outcome.
    void finish(const asio::error_code& result)
    {
        if (!finished)
            error = result;
        finished = true;
    }

    void abandon()
    {
        finished = true;
        resolver.cancel();
        asio::error_code ignored;
        socket.close(ignored);
    }

    tcp::resolver resolver;
    tcp::socket socket;
    bool finished = false;
    asio::error_code error;
};

// Every session that exists, for pollAll().
std::vector<NetSession*>& liveSessions()
{
    static std::vector<NetSession*> sessions;
    return sessions;
}

// One socket for IPv6 and IPv4 where the system allows it, IPv4 otherwise.
asio::error_code openAcceptor(tcp::acceptor& acceptor, uint16_t port)
{
    // Each step runs only while error is clear, so the first failure is returned, except that a
    // failed IPv6 attempt is overwritten by opening the IPv4 socket. Both options must be set
    // before bind() to affect it.
    asio::error_code error;
    tcp::endpoint endpoint(tcp::v6(), port);
    acceptor.open(tcp::v6(), error);
    if (!error)
        acceptor.set_option(asio::ip::v6_only(false), error);
    if (error) {
        asio::error_code ignored;
        acceptor.close(ignored);
        endpoint = tcp::endpoint(tcp::v4(), port);
        acceptor.open(tcp::v4(), error);
    }
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    return error;
}

std::string describeAddress(const std::string& host, uint16_t port) { return host + ":" + std::to_string(port); }

} // namespace

struct NetSession::Impl final : NetLink::Owner {
    Impl(const std::string& id, std::chrono::milliseconds interval, std::chrono::milliseconds timeout);

    bool deliveryAllowed() const override { return dispatching; }
    void deliver(NetLink& link, const std::string& channel, const std::vector<uint8_t>& payload) override;

    void poll();
    void armAccept();
    void armKeepAlive();
    void keepAliveTick();
    NetComputer adopt(tcp::socket socket);
    void limitAwaitingHello();
    void limitCallers();
    // Closes a link that was never handed out, without reporting it.
    void forget(const std::shared_ptr<NetLink>& link);
    void reportClosedLinks();
    // Runs the sockets without delivering anything, until done() or the deadline.
    template <typename Done>
    void runUntil(Done done, SteadyClock::time_point deadline);
    // What is ready on this session's sockets, delivering nothing.
    void runReadySockets();
    void flush();

    // Declared first so that it is destroyed last, after everything using it.
    asio::io_context io;
    std::string applicationId;
    std::chrono::milliseconds keepAliveInterval;
    std::chrono::milliseconds silenceTimeout;
    tcp::acceptor acceptor{io};
    // Tells an old accept handler from the current one after a restart.
    int listenGeneration = 0;
    // True while an accept of the current generation is pending; poll() arms a new one when it is
    // false and the acceptor is open.
    bool acceptArmed = false;
    asio::steady_timer keepAliveTimer{io};
    // In order of arrival, which the limits rely on. Closed links remain until they are reported
    // or forgotten, so code that counts connections must ask isOpen().
    std::vector<std::shared_ptr<NetLink>> links;
    std::shared_ptr<Handlers> handlers = std::make_shared<Handlers>();
    bool dispatching = false;
    NetComputer player;
};

NetSession::Impl::Impl(const std::string& id, std::chrono::milliseconds interval, std::chrono::milliseconds timeout)
    : applicationId(id),
      keepAliveInterval(interval),
      silenceTimeout(timeout)
{
    // Throwing here also keeps the session out of liveSessions(), since NetSession adds itself
    // only after Impl is built.
    if (id.size() > netframe::maxNameLength)
        throw Error("Network application identifier \"" + id + "\" is longer than " +
                    std::to_string(netframe::maxNameLength) + " bytes");
    armKeepAlive();
}

void NetSession::Impl::deliver(NetLink& link, const std::string& channel, const std::vector<uint8_t>& payload)
{
    NetComputer from(link.shared_from_this());
    auto alive = handlers;
    forEachHandler(alive->packet, alive->nextId, [&](const auto& entry) {
        if (entry.first == channel)
            (*entry.second)(payload, from);
    });
}

void NetSession::Impl::poll()
{
    // An io_context that ran out of work stays stopped, and until it is restarted poll() would
    // return at once without running anything.
    if (io.stopped())
        io.restart();
    if (acceptor.is_open() && !acceptArmed)
        armAccept();
    bool wasDispatching = dispatching;
    dispatching = true;
    // The index and the copied pointer stay usable if the list changes during resume(). Links
    // resume before new socket work runs, with dispatching already raised.
    for (size_t i = 0; i < links.size(); ++i) {
        auto link = links[i];
        link->resume();
    }
    io.poll();
    // The old value is restored rather than set to false, so that a poll() nested inside a handler
    // leaves the outer one still delivering.
    dispatching = wasDispatching;
    reportClosedLinks();
}

void NetSession::Impl::armAccept()
{
    acceptArmed = true;
    // Closing the acceptor completes its pending accept later, with an error. If listening
    // restarts meanwhile, that old handler carries generation 1 while the session is at 2, and
    // must return before it clears the acceptArmed flag that now belongs to the new accept.
    int generation = listenGeneration;
    acceptor.async_accept([this, generation](const asio::error_code& error, tcp::socket socket) {
        if (generation != listenGeneration)
            return;
        // After a failure, poll() tries again, so a persistent error cannot spin.
        acceptArmed = false;
        if (error)
            return;
        adopt(std::move(socket));
        limitAwaitingHello();
        limitCallers();
        armAccept();
    });
}

void NetSession::Impl::armKeepAlive()
{
    keepAliveTimer.expires_after(keepAliveInterval);
    keepAliveTimer.async_wait([this](const asio::error_code& error) {
        if (error)
            return;
        keepAliveTick();
        armKeepAlive();
    });
}

void NetSession::Impl::keepAliveTick()
{
    for (auto& link : links) {
        if (link->isSilent(silenceTimeout))
            link->close();
        else
            link->sendKeepAlive();
    }
}

NetComputer NetSession::Impl::adopt(tcp::socket socket)
{
    auto link = std::make_shared<NetLink>(std::move(socket), applicationId, *this);
    links.push_back(link);
    link->start();
    return NetComputer(link);
}

// The links are in the order they came, so the first mute one is the oldest.
void NetSession::Impl::limitAwaitingHello()
{
    size_t awaiting = 0;
    for (auto& link : links)
        if (link->isOpen() && !link->helloReceived())
            ++awaiting;
    for (auto& link : links) {
        if (awaiting <= maxAwaitingHello)
            return;
        if (link->isOpen() && !link->helloReceived()) {
            link->close();
            --awaiting;
        }
    }
}

// Ties go to the oldest connection, which comes first in the list.
void NetSession::Impl::limitCallers()
{
    const size_t limit = NetSession::callerLimit();
    const auto isCaller = [this](const std::shared_ptr<NetLink>& link) {
        return link->isOpen() && NetComputer(link) != player;
    };
    size_t callers = size_t(std::count_if(links.begin(), links.end(), isCaller));
    // idlest cannot be null: the limit is at least 1, so while callers exceeds it some link still
    // passes isCaller. Closing must make isOpen() false, or the same link would be picked again.
    while (callers > limit) {
        std::shared_ptr<NetLink> idlest;
        for (auto& link : links)
            if (isCaller(link) && (!idlest || link->lastHeard() < idlest->lastHeard()))
                idlest = link;
        idlest->close();
        --callers;
    }
}

// The link must still be in the list, since erasing the end iterator is undefined. That holds
// after a wait, because runUntil() removes no links.
void NetSession::Impl::forget(const std::shared_ptr<NetLink>& link)
{
    link->close();
    links.erase(std::find(links.begin(), links.end(), link));
}

void NetSession::Impl::reportClosedLinks()
{
    for (size_t i = 0; i < links.size();) {
        if (links[i]->isOpen()) {
            ++i;
            continue;
        }
        // The link leaves the list before its handlers run, so it is reported once even if a
        // handler polls again, and the handle keeps it alive meanwhile. The index stays put, as
        // the next link has moved into its place.
        NetComputer computer(links[i]);
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
        auto alive = handlers;
        forEachHandler(alive->disconnect, alive->nextId, [&](const auto& handler) { (*handler)(computer); });
    }
}

// The other sessions of the program (a host and a guest in one process) run
// their sockets too, in short turns, so that a wait here, such as for a hello
// that one of them is to send, cannot starve them.
template <typename Done>
void NetSession::Impl::runUntil(Done done, SteadyClock::time_point deadline)
{
    constexpr auto turn = std::chrono::milliseconds(1);
    bool wasDispatching = dispatching;
    dispatching = false;
    while (!done() && SteadyClock::now() < deadline) {
        if (io.stopped())
            io.restart();
        const bool alone = liveSessions().size() <= 1;
        io.run_one_until(alone ? deadline : std::min(deadline, SteadyClock::now() + turn));
        // runReadySockets() keeps dispatching lowered and reports no closed links, so no handler
        // can add or remove a session during this loop.
        for (NetSession* other : liveSessions())
            if (other->impl_.get() != this)
                other->impl_->runReadySockets();
    }
    dispatching = wasDispatching;
}

void NetSession::Impl::runReadySockets()
{
    bool wasDispatching = dispatching;
    dispatching = false;
    if (io.stopped())
        io.restart();
    if (acceptor.is_open() && !acceptArmed)
        armAccept();
    io.poll();
    dispatching = wasDispatching;
}

void NetSession::Impl::flush()
{
    keepAliveTimer.cancel();
    auto queued = [this] {
        for (auto& link : links)
            if (link->hasQueuedOutput())
                return true;
        return false;
    };
    runUntil([&] { return !queued(); }, SteadyClock::now() + flushTimeout);
    for (auto& link : links)
        link->closeGracefully();
}

NetSession::NetSession(const std::string& applicationId, std::chrono::milliseconds keepAliveInterval,
                       std::chrono::milliseconds silenceTimeout)
    : impl_(std::make_unique<Impl>(applicationId, keepAliveInterval, silenceTimeout))
{
    liveSessions().push_back(this);
}

NetSession::~NetSession()
{
    // The order matters: off the list first, so that other sessions no longer run this one's
    // sockets; then no more accepting, so that no newcomer joins during the flush.
    auto& sessions = liveSessions();
    sessions.erase(std::find(sessions.begin(), sessions.end(), this));
    stopListening();
    impl_->flush();
}

void NetSession::startListening(uint16_t port)
{
    stopListening();
    if (auto error = openAcceptor(impl_->acceptor, port)) {
        // Closes a half-prepared acceptor, which poll() would otherwise find open and try to
        // accept on.
        stopListening();
        throw Error("Could not listen on port " + std::to_string(port) + ": " + error.message());
    }
    impl_->armAccept();
}

void NetSession::stopListening()
{
    asio::error_code ignored;
    impl_->acceptor.close(ignored);
    ++impl_->listenGeneration;
    impl_->acceptArmed = false;
}

uint16_t NetSession::listeningPort() const
{
    asio::error_code error;
    if (!impl_->acceptor.is_open())
        return 0;
    auto endpoint = impl_->acceptor.local_endpoint(error);
    return error ? 0 : endpoint.port();
}

NetComputer NetSession::connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout)
{
    auto attempt = std::make_shared<ConnectAttempt>(impl_->io);
    attempt->resolver.async_resolve(
        host, std::to_string(port), tcp::resolver::numeric_service,
        [attempt](const asio::error_code& error, tcp::resolver::results_type endpoints) {
            // The attempt may have been abandoned while the name was being resolved; then finish()
            // changes nothing and no connect starts.
            if (error || attempt->finished) {
                attempt->finish(error);
                return;
            }
            asio::async_connect(
                attempt->socket, endpoints,
                [attempt](const asio::error_code& error, const tcp::endpoint&) { attempt->finish(error); });
        });
    // One deadline covers both waits: of 3000 ms, a connect that took 2000 leaves 1000 for the
    // hello.
    const auto deadline = SteadyClock::now() + timeout;
    impl_->runUntil([&] { return attempt->finished; }, deadline);
    std::string address = describeAddress(host, port);
    const std::string within = " within " + std::to_string(timeout.count()) + " ms";
    if (!attempt->finished) {
        attempt->abandon();
        throw Error("Could not connect to " + address + ": no answer" + within);
    }
    if (attempt->error)
        throw Error("Could not connect to " + address + ": " + attempt->error.message());
    // A bare TCP accept proves nothing: only a peer that greets as this game counts.
    NetComputer computer = impl_->adopt(std::move(attempt->socket));
    // adopt() appends, so the last link is the new one; the copy stays valid while accepts during
    // the wait add others.
    const std::shared_ptr<NetLink> link = impl_->links.back();
    impl_->runUntil([&] { return link->helloReceived() || !link->isOpen(); }, deadline);
    // A peer that greeted and then hung up still counts as connected here; the next poll() reports
    // its end.
    if (link->helloReceived())
        return computer;
    // Read before forget(), which closes the link and would make this true in either case.
    const bool hungUpOrStranger = !link->isOpen();
    impl_->forget(link);
    throw Error("Could not connect to " + address + ": " +
                (hungUpOrStranger ? "the other side is not this game, or hung up before greeting"
                                  : "no greeting from the other side" + within));
}

size_t NetSession::callerLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return maxCallers;
    // The comparison guards the unsigned subtraction. With 256 files, (256 - 64) / 2 is 96, cut to
    // 32; with 100 it is 18; with 64 or fewer, spare is 0 and the limit becomes 1.
    const rlim_t spare = files.rlim_cur > reservedHandles ? (files.rlim_cur - reservedHandles) / 2 : 0;
    return std::max<size_t>(1, std::min<size_t>(maxCallers, static_cast<size_t>(spare)));
}

void NetSession::setPlayer(const NetComputer& player) { impl_->player = player; }

size_t NetSession::connectionCount() const
{
    return size_t(std::count_if(impl_->links.begin(), impl_->links.end(), [](auto& link) { return link->isOpen(); }));
}

void NetSession::dropUngreeted(uint32_t now)
{
    // The unsigned difference survives the clock's wrap to 0: a link timed from 2000 ms before the
    // wrap is closed once now reaches 3000, as the difference is then 5000.
    for (auto& link : impl_->links)
        if (link->isOpen() && !link->helloReceived() && now - link->awaitingHelloSince(now) >= helloDeadlineMs)
            link->close();
}

Connection NetSession::onPacket(const std::string& channel, PacketHandler handler)
{
    auto& handlers = impl_->handlers;
    // Ids only count up, so releasing an old Connection cannot remove a handler attached later.
    int id = handlers->nextId++;
    handlers->packet[id] = {channel, std::make_shared<PacketHandler>(std::move(handler))};
    return releaser(handlers, &Handlers::packet, id);
}

Connection NetSession::onDisconnect(DisconnectHandler handler)
{
    auto& handlers = impl_->handlers;
    int id = handlers->nextId++;
    handlers->disconnect[id] = std::make_shared<DisconnectHandler>(std::move(handler));
    return releaser(handlers, &Handlers::disconnect, id);
}

void NetSession::poll() { impl_->poll(); }

void NetSession::pollAll()
{
    auto& sessions = liveSessions();
    // A handler may create or destroy a session; the index stays valid.
    for (size_t i = 0; i < sessions.size(); ++i)
        sessions[i]->poll();
}

} // namespace platform
