// Duel transport benchmarks: latency of the session layer between two
// sessions in one process over 127.0.0.1, and the bytes each side of a duel
// puts on the wire per second. Run by scripts/bench.sh; not part of CTest.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "RatioReport.h"
#include "RawTcp.h"
#include "duel/Messages.h"
#include "platform/NetFrame.h"
#include "platform/NetSession.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Stopwatch = std::chrono::steady_clock;
using platform::NetComputer;
using platform::NetSession;

constexpr const char* applicationId = "a";
constexpr const char* channel = "Game";
constexpr int latencySamples = 3000;

// The busiest a duel side sends: its ship every other frame of 16 ms, a shot
// at the fastest the fire key allows, and (the host only) the report of one
// asteroid hit a second with its two pieces and the bullet it removes.
constexpr double shipStateInterval = 0.032;
constexpr double shotInterval = 0.150;
constexpr double hitInterval = 1.0;
constexpr double wireSeconds = 3.0;

double secondsSince(Stopwatch::time_point start)
{
    return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

// Runs `poll` until `done`, giving up after a second: a lost packet must end
// the benchmark, not hang it.
template <class Poll, class Done>
void pollUntil(Poll poll, Done done)
{
    const auto start = Stopwatch::now();
    while (!done()) {
        poll();
        if (secondsSince(start) > 1.0)
            throw std::runtime_error("a packet did not arrive within a second");
    }
}

// Two sessions of the game joined over 127.0.0.1 and polled in one loop, as
// two copies of the game on one machine would be. The host echoes every
// packet when asked to, so the guest can time a round trip.
class SessionPair {
public:
    SessionPair() : host_(applicationId), guest_(applicationId)
    {
        host_.startListening(0);
        toHost_ = guest_.connect("127.0.0.1", host_.listeningPort());
        hostHandler_ = host_.onPacket(channel, [this](const Bytes& payload, NetComputer& from) {
            ++hostReceived_;
            if (echo_)
                from.send(channel, payload);
        });
        guestHandler_ = guest_.onPacket(channel, [this](const Bytes&, NetComputer&) { ++guestReceived_; });
        oneWay(Bytes(1, 0)); // the host accepts and the hellos cross before any sample
    }

    double oneWay(const Bytes& image)
    {
        echo_ = false;
        const long before = hostReceived_;
        const auto start = Stopwatch::now();
        toHost_.send(channel, image);
        pollUntil([this] { pollBoth(); }, [&] { return hostReceived_ > before; });
        return secondsSince(start);
    }

    double roundTrip(const Bytes& image)
    {
        echo_ = true;
        const long before = guestReceived_;
        const auto start = Stopwatch::now();
        toHost_.send(channel, image);
        pollUntil([this] { pollBoth(); }, [&] { return guestReceived_ > before; });
        return secondsSince(start);
    }

private:
    void pollBoth()
    {
        guest_.poll();
        host_.poll();
    }

    NetSession host_;
    NetSession guest_;
    NetComputer toHost_;
    platform::Connection hostHandler_;
    platform::Connection guestHandler_;
    long hostReceived_ = 0;
    long guestReceived_ = 0;
    bool echo_ = false;
};

// The floor: the same frame bytes through a plain blocking socket pair.
class SocketPair {
public:
    SocketPair()
    {
        uint16_t port = 0;
        const int listener = rawtcp::listenLoopback(port);
        near_ = rawtcp::connectLoopback(port);
        far_ = rawtcp::acceptOne(listener);
        rawtcp::closeSocket(listener);
    }
    ~SocketPair()
    {
        rawtcp::closeSocket(near_);
        rawtcp::closeSocket(far_);
    }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;

    double oneWay(Bytes& frame)
    {
        const auto start = Stopwatch::now();
        rawtcp::writeAll(near_, frame.data(), frame.size());
        rawtcp::readExactly(far_, frame.data(), frame.size());
        return secondsSince(start);
    }

    double roundTrip(Bytes& frame)
    {
        const auto start = Stopwatch::now();
        rawtcp::writeAll(near_, frame.data(), frame.size());
        rawtcp::readExactly(far_, frame.data(), frame.size());
        rawtcp::writeAll(far_, frame.data(), frame.size());
        rawtcp::readExactly(near_, frame.data(), frame.size());
        return secondsSince(start);
    }

private:
    int near_ = -1;
    int far_ = -1;
};

Bytes shipStateImage()
{
    duel::ShipState state;
    state.x = 120.5f;
    state.y = -48.25f;
    state.speed = 160.0f;
    return duel::encode(state);
}

Bytes framed(const Bytes& payload)
{
    Bytes frame;
    platform::netframe::appendFrame(frame, channel, payload.data(), payload.size());
    return frame;
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[index];
}

void reportLatency(benchmark::State& state, const std::vector<double>& figure, const std::vector<double>& floor)
{
    state.counters["p50_us"] = percentile(figure, 0.5) * 1e6;
    state.counters["p99_us"] = percentile(figure, 0.99) * 1e6;
    state.counters["floor_p50_us"] = percentile(floor, 0.5) * 1e6;
    state.counters["floor_p99_us"] = percentile(floor, 0.99) * 1e6;
}

// Each iteration times one packet through the sessions, then the same frame
// through the plain sockets.
template <class Measure, class Floor>
void latency(benchmark::State& state, Measure measure, Floor floorMeasure)
{
    std::vector<double> figure;
    std::vector<double> floor;
    for (auto _ : state) {
        const double seconds = measure();
        state.SetIterationTime(seconds);
        figure.push_back(seconds);
        floor.push_back(floorMeasure());
    }
    reportLatency(state, figure, floor);
}

void oneWayLatency(benchmark::State& state)
{
    SessionPair sessions;
    SocketPair sockets;
    const Bytes image = shipStateImage();
    Bytes frame = framed(image);
    latency(
        state, [&] { return sessions.oneWay(image); }, [&] { return sockets.oneWay(frame); });
}

void roundTripLatency(benchmark::State& state)
{
    SessionPair sessions;
    SocketPair sockets;
    const Bytes image = shipStateImage();
    Bytes frame = framed(image);
    latency(
        state, [&] { return sessions.roundTrip(image); }, [&] { return sockets.roundTrip(frame); });
}

// One side of a duel sending to a plain socket that counts every byte that
// arrives: what the session layer really writes, keep-alives included.
class WireSide {
public:
    // The host side listens and learns its peer from a first packet; the
    // guest side connects to the counting socket.
    explicit WireSide(bool host) : session_(applicationId), host_(host)
    {
        uint16_t port = 0;
        if (host) {
            session_.startListening(0);
            counter_ = rawtcp::connectLoopback(session_.listeningPort());
            handler_ = session_.onPacket(channel, [this](const Bytes&, NetComputer& from) { peer_ = from; });
            Bytes opening;
            platform::netframe::appendHello(opening, applicationId);
            const Bytes join = framed(duel::encode(duel::JoinRequest{"bench"}));
            opening.insert(opening.end(), join.begin(), join.end());
            rawtcp::writeAll(counter_, opening.data(), opening.size());
            pollUntil([this] { session_.poll(); }, [this] { return peer_.isConnected(); });
        } else {
            // A join waits for the host's hello, so the counting socket
            // greets from a thread of its own while connect waits.
            const int listener = rawtcp::listenLoopback(port);
            std::thread greeter([this, listener] {
                counter_ = rawtcp::acceptOne(listener);
                Bytes opening;
                platform::netframe::appendHello(opening, applicationId);
                rawtcp::writeAll(counter_, opening.data(), opening.size());
            });
            peer_ = session_.connect("127.0.0.1", port);
            greeter.join();
            rawtcp::closeSocket(listener);
        }
        session_.poll();
        rawtcp::drain(counter_); // the hello is not play
    }
    ~WireSide() { rawtcp::closeSocket(counter_); }
    WireSide(const WireSide&) = delete;
    WireSide& operator=(const WireSide&) = delete;

    // Sends what is due at `seconds` into play, polls and counts.
    void play(double seconds)
    {
        sendDue(seconds, nextShipState_, shipStateInterval, {duel::encode(duel::ShipState{})});
        sendDue(seconds, nextShot_, shotInterval, {duel::encode(duel::BulletFired{})});
        if (host_)
            sendDue(seconds, nextHit_, hitInterval,
                    {duel::encode(duel::AsteroidHit{}), duel::encode(duel::Unfire{}),
                     duel::encode(duel::AsteroidSpawn{}), duel::encode(duel::AsteroidSpawn{})});
        session_.poll();
        wireBytes_ += rawtcp::drain(counter_);
    }

    double wireBytes() const { return static_cast<double>(wireBytes_); }
    double payloadBytes() const { return static_cast<double>(payloadBytes_); }

private:
    void sendDue(double seconds, double& next, double interval, const std::vector<Bytes>& images)
    {
        if (seconds < next)
            return;
        next += interval;
        for (const Bytes& image : images) {
            peer_.send(channel, image);
            payloadBytes_ += image.size();
        }
    }

    NetSession session_;
    bool host_;
    NetComputer peer_;
    platform::Connection handler_;
    int counter_ = -1;
    size_t wireBytes_ = 0;
    size_t payloadBytes_ = 0;
    double nextShipState_ = 0.0;
    double nextShot_ = 0.0;
    double nextHit_ = 0.0;
};

// Real time, because keep-alives run on the session's own clock.
void wireBytes(benchmark::State& state)
{
    for (auto _ : state) {
        WireSide host(true);
        WireSide guest(false);
        const auto start = Stopwatch::now();
        for (double t = 0.0; t < wireSeconds; t = secondsSince(start)) {
            host.play(t);
            guest.play(t);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        host.play(wireSeconds);
        guest.play(wireSeconds);
        state.counters["host_Bps"] = host.wireBytes() / wireSeconds;
        state.counters["guest_Bps"] = guest.wireBytes() / wireSeconds;
        state.counters["host_payload_Bps"] = host.payloadBytes() / wireSeconds;
        state.counters["guest_payload_Bps"] = guest.payloadBytes() / wireSeconds;
    }
}

void summarise(const RatioReporter& r)
{
    std::vector<Figure> figures;
    for (const char* name : {"DuelOneWay", "DuelRoundTrip"}) {
        if (!r.has(name))
            continue;
        const std::string label = std::string(name) == "DuelOneWay" ? "duel one-way" : "duel round trip";
        figures.push_back({label + ", median", r.counter(name, "p50_us"), r.counter(name, "floor_p50_us"), "us"});
        figures.push_back({label + ", p99", r.counter(name, "p99_us"), r.counter(name, "floor_p99_us"), "us",
                           Goal::ValueAtMost, 1000.0});
    }
    if (r.has("DuelWireBytes")) {
        for (const char* side : {"host", "guest"}) {
            const std::string prefix = side;
            figures.push_back({"duel " + prefix + " bytes a second", r.counter("DuelWireBytes", prefix + "_Bps"),
                               r.counter("DuelWireBytes", prefix + "_payload_Bps"), "B/s", Goal::ValueAtMost, 4096.0});
        }
    }
    printSummary("Duel transport (floors: plain loopback sockets; message bytes alone)", figures);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("DuelOneWay", oneWayLatency)
        ->UseManualTime()
        ->Iterations(latencySamples)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DuelRoundTrip", roundTripLatency)
        ->UseManualTime()
        ->Iterations(latencySamples)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DuelWireBytes", wireBytes)->Iterations(1)->Unit(benchmark::kSecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summarise(reporter);
    benchmark::Shutdown();
    return 0;
}
