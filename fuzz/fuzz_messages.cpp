// Feeds any packet to every duel message decoder and to dispatch. Exactly
// the decoder that peekType names must accept it, dispatch must hand over
// that kind once and nothing else, and what it decodes must survive being
// encoded and decoded again, because that is what the peer sees.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "duel/Messages.h"
#include "fuzz/FuzzCheck.h"

using namespace duel;

namespace {

// The fields of each kind, so one comparison serves all of them.
auto fields(const ShipState& m)
{
    return std::tie(m.x, m.y, m.direction, m.speed, m.angle, m.turnRate, m.sinceHit, m.thrusting);
}
auto fields(const JoinRequest& m) { return std::tie(m.name); }
auto fields(const JoinAccept& m) { return std::tie(m.name); }
auto fields(const RoundGo& m) { return std::tie(m.x, m.y); }
auto fields(const AsteroidSpawn& m)
{
    return std::tie(m.id, m.texture, m.halfSize, m.x, m.y, m.direction, m.speed, m.angle);
}
auto fields(const AsteroidHit& m) { return std::tie(m.id, m.byReceiver); }
auto fields(const Quit&) { return std::tuple<>(); }
auto fields(const BulletFired& m) { return std::tie(m.id, m.x, m.y, m.direction, m.speed); }
auto fields(const Unfire& m) { return std::tie(m.id); }
auto fields(const ShipHit& m) { return std::tie(m.id, m.x, m.y, m.direction, m.speed, m.receiverHit, m.shipsTouched); }
auto fields(const Restart&) { return std::tuple<>(); }
auto fields(const ShipDied& m) { return std::tie(m.receiver); }
auto fields(const ShipRespawn& m) { return std::tie(m.receiver, m.x, m.y); }
auto fields(const Scores& m) { return std::tie(m.hostFrags, m.joinerFrags); }
auto fields(const MatchOver& m) { return std::tie(m.receiver); }
auto fields(const Replaced&) { return std::tuple<>(); }

// NaN never equals itself, but a NaN must still come back as a NaN.
bool sameValue(float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; }

bool sameValue(const std::string& a, const std::string& b) { return a == b; }

template <typename Value>
bool sameValue(Value a, Value b)
{
    return a == b;
}

template <typename Message>
bool sameFields(const Message& a, const Message& b)
{
    return std::apply(
        [&b](const auto&... left) {
            return std::apply([&left...](const auto&... right) { return (sameValue(left, right) && ...); }, fields(b));
        },
        fields(a));
}

// A name must arrive as the receiver can show it: no NUL, never too long.
template <typename Message>
void checkName(const Message& message)
{
    if constexpr (std::is_same_v<Message, JoinRequest> || std::is_same_v<Message, JoinAccept>) {
        FUZZ_CHECK(message.name.size() <= maxNameLength);
        FUZZ_CHECK(message.name.find('\0') == std::string::npos);
    }
}

template <typename Message>
void checkKind(const uint8_t* data, std::size_t size, std::optional<MessageType> peeked)
{
    std::optional<Message> decoded = decode<Message>(data, size);
    FUZZ_CHECK(decoded.has_value() == (peeked == Message::kind));
    if (!decoded)
        return;
    checkName(*decoded);

    std::vector<uint8_t> image = encode(*decoded);
    FUZZ_CHECK(image.size() == messageSize(Message::kind));
    FUZZ_CHECK(peekType(image.data(), image.size()) == Message::kind);
    std::optional<Message> again = decode<Message>(image.data(), image.size());
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(sameFields(*decoded, *again));
}

// The one call dispatch makes carries what decode gives for the kind peeked.
void checkDispatch(const uint8_t* data, std::size_t size, std::optional<MessageType> peeked)
{
    int calls = 0;
    const bool handed = dispatch(data, size, [&](const auto& message) {
        using Message = std::decay_t<decltype(message)>;
        ++calls;
        FUZZ_CHECK(peeked == Message::kind);
        const std::optional<Message> decoded = decode<Message>(data, size);
        FUZZ_CHECK(decoded.has_value() && sameFields(message, *decoded));
    });
    FUZZ_CHECK(handed == peeked.has_value());
    FUZZ_CHECK(calls == (handed ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::optional<MessageType> peeked = peekType(data, size);
    if (peeked)
        FUZZ_CHECK(size >= messageSize(*peeked));

    forEachKind([&](auto kind) { checkKind<typename decltype(kind)::type>(data, size, peeked); });
    checkDispatch(data, size, peeked);
    return 0;
}
