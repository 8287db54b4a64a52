#include "Sounds.h"

namespace sound {

namespace {

// Every part ends with this short fade, so a part that stops before it has
// died away never clicks in the middle of a sound.
constexpr float partFadeSeconds = 0.006f;

// A laser-like tone falling from one pitch to another, mostly sine with a
// little rounded square for bite, softened by a low-pass.
Samples zap(float fromHz, float toHz, float seconds, float hardness)
{
    Samples out(sampleCount(seconds));
    Oscillator oscillator;
    Filter soften(4200.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float phase = oscillator.next(glide(fromHz, toHz, t, seconds * 0.8f));
        const float tone = 0.7f * std::sin(phase) + 0.3f * softSquare(phase, hardness);
        out[i] = soften.process(tone).low * strike(t, 0.002f, seconds * 0.3f);
    }
    fadeEdges(out, 0.0f, partFadeSeconds);
    return out;
}

// A low sine that drops in pitch: the weight under impacts and blasts.
Samples thump(float fromHz, float toHz, float seconds, float tau)
{
    Samples out(sampleCount(seconds));
    Oscillator oscillator;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        out[i] = std::sin(oscillator.next(glide(fromHz, toHz, t, seconds))) * strike(t, 0.003f, tau);
    }
    fadeEdges(out, 0.0f, partFadeSeconds);
    return out;
}

// Short bright noise: the crack at the start of a shot or a hit.
Samples click(float seconds, float centreHz, uint64_t seed)
{
    Rng rng(seed);
    Filter band(centreHz, 1.0f);
    Samples out(sampleCount(seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = band.process(rng.bipolar()).band * strike(timeOf(i), 0.0005f, seconds * 0.25f);
    fadeEdges(out, 0.0f, partFadeSeconds);
    return out;
}

struct BlastShape {
    float seconds;
    float cutoffFromHz, cutoffToHz; // the body's low-pass closes as the blast dies
    float tau;                      // decay of the body
    float debrisHz;                 // pitch of the crackling pieces
    float debrisRate;               // pieces per sample at the start
    uint64_t seed;
};

// Noise whose low-pass closes over the sound, with sparse crackles of flying
// debris that thin out: the body of every burst and explosion.
Samples blast(const BlastShape& shape)
{
    Rng rng(shape.seed);
    Filter body(shape.cutoffFromHz, 0.8f);
    Filter debris(shape.debrisHz, 2.5f);
    Filter dull(2.0f * shape.debrisHz, 0.7f); // takes the click out of each piece
    Samples out(sampleCount(shape.seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        body.setCutoff(glide(shape.cutoffFromHz, shape.cutoffToHz, t, shape.seconds));
        const float envelope = strike(t, 0.004f, shape.tau);
        const float rumble = body.process(rng.bipolar()).low * envelope;
        const bool piece = rng.uniform() < shape.debrisRate * envelope;
        const float impulse = piece ? 6.0f * envelope * rng.bipolar() : 0.0f;
        out[i] = rumble + dull.process(debris.process(impulse).band).low;
    }
    fadeEdges(out, 0.0f, partFadeSeconds);
    return out;
}

// A bell-like note: a sine with two overtones that die faster than it does.
Samples bell(float hz, float seconds, float tau)
{
    Samples out(sampleCount(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float phase = twoPi * hz * t;
        const float tone = std::sin(phase) + 0.3f * std::sin(2.0f * phase) * std::exp(-t / (0.5f * tau)) +
                           0.12f * std::sin(3.0f * phase) * std::exp(-t / (0.3f * tau));
        out[i] = tone * strike(t, 0.004f, tau);
    }
    fadeEdges(out, 0.0f, partFadeSeconds);
    return out;
}

} // namespace

Samples shot()
{
    Samples out = zap(1700.0f, 320.0f, 0.14f, 2.5f);
    mixInto(out, click(0.012f, 3500.0f, 11), 0.35f);
    return out;
}

// Three shots a hair apart, a little lower than a single one, over a thump.
Samples cannonVolley()
{
    Samples out = zap(1500.0f, 260.0f, 0.2f, 2.5f);
    mixInto(out, zap(1750.0f, 300.0f, 0.2f, 2.5f), 0.8f, 0.006f);
    mixInto(out, zap(1300.0f, 230.0f, 0.2f, 2.5f), 0.8f, 0.012f);
    mixInto(out, thump(150.0f, 55.0f, 0.2f, 0.05f), 0.6f);
    return out;
}

// The bigger the rock, the longer, deeper and darker its burst.
Samples asteroidBurst(BurstSize size)
{
    switch (size) {
    case BurstSize::Big: {
        Samples out = blast({0.95f, 2200.0f, 140.0f, 0.26f, 1400.0f, 0.004f, 101});
        mixInto(out, thump(75.0f, 38.0f, 0.5f, 0.12f), 0.9f);
        return out;
    }
    case BurstSize::Medium: {
        Samples out = blast({0.6f, 3200.0f, 260.0f, 0.16f, 2100.0f, 0.004f, 102});
        mixInto(out, thump(110.0f, 55.0f, 0.35f, 0.08f), 0.7f);
        return out;
    }
    case BurstSize::Small:
    default: {
        Samples out = blast({0.35f, 4800.0f, 600.0f, 0.09f, 3200.0f, 0.005f, 103});
        mixInto(out, thump(170.0f, 85.0f, 0.2f, 0.05f), 0.5f);
        return out;
    }
    }
}

// A metallic clang: inharmonic partials, the higher ones dying first, over a
// dull thud and a crack of noise.
Samples shipHit()
{
    struct Partial {
        float hz, level, tau;
    };
    constexpr Partial partials[] = {
        {380.0f, 1.0f, 0.12f},   {597.0f, 0.7f, 0.09f},  {941.0f, 0.5f, 0.07f},
        {1473.0f, 0.35f, 0.05f}, {2210.0f, 0.2f, 0.03f},
    };
    Samples out(sampleCount(0.4f));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        for (const Partial& p : partials)
            out[i] += p.level * std::sin(twoPi * p.hz * t) * strike(t, 0.001f, p.tau);
    }
    for (float& sample : out)
        sample *= 0.4f;
    mixInto(out, thump(120.0f, 70.0f, 0.2f, 0.05f), 0.6f);
    mixInto(out, click(0.03f, 1800.0f, 21), 1.2f);
    return out;
}

// Two blasts, the second a moment later and smaller, over a long rumble and a
// deep boom.
Samples shipExplosion()
{
    Samples out = blast({1.8f, 2600.0f, 90.0f, 0.35f, 1800.0f, 0.006f, 201});
    mixInto(out, blast({1.6f, 300.0f, 60.0f, 0.7f, 900.0f, 0.0f, 202}), 2.0f, 0.02f);
    mixInto(out, blast({0.6f, 3000.0f, 200.0f, 0.15f, 2400.0f, 0.004f, 203}), 0.6f, 0.18f);
    mixInto(out, thump(80.0f, 30.0f, 0.9f, 0.25f), 0.9f);
    out.resize(sampleCount(1.8f));
    return out;
}

// Two seconds of rocket roar: dark noise with a little hiss, fluttering at
// 4 and 7 Hz (whole cycles in the loop).
Samples thrustLoop()
{
    const size_t count = sampleCount(2.0f);
    Rng rng(301);
    const Samples roar = lowPassLooped(whiteNoise(count, rng), 380.0f, 0.9f);
    const Samples hiss = lowPassLooped(whiteNoise(count, rng), 1800.0f, 0.7f);
    Samples out(count);
    for (size_t i = 0; i < count; ++i) {
        const float t = timeOf(i);
        const float flutter = 1.0f + 0.12f * std::sin(twoPi * 4.0f * t) + 0.06f * std::sin(twoPi * 7.0f * t);
        out[i] = (roar[i] + 0.2f * hiss[i]) * flutter;
    }
    return out;
}

// A quick rising sparkle of four bell notes (an A major arpeggio).
Samples powerUpAppear()
{
    constexpr float notes[] = {880.0f, 1108.73f, 1318.51f, 1760.0f};
    Samples out;
    for (int n = 0; n < 4; ++n)
        mixInto(out, bell(notes[n], 0.4f, 0.12f), 1.0f - 0.1f * float(n), 0.06f * float(n));
    return out;
}

// An upward swoop that lands on a bright major chord.
Samples powerUpTaken()
{
    Samples out(sampleCount(0.14f));
    Oscillator oscillator;
    Filter soften(3000.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float phase = oscillator.next(glide(300.0f, 1500.0f, t, 0.12f));
        out[i] = soften.process(softSquare(phase, 2.0f)).low * strike(t, 0.005f, 0.05f) * 0.6f;
    }
    fadeEdges(out, 0.0f, partFadeSeconds);
    for (float hz : {1046.5f, 1318.51f, 1567.98f})
        mixInto(out, bell(hz, 0.4f, 0.15f), 0.5f, 0.08f);
    return out;
}

// One second of saucer hum: a warbling 110 Hz drone with overtones, a second
// drone 3 Hz above it to beat against, and a pulsing whine. Every frequency is
// a whole number of hertz, so the loop closes exactly.
Samples ufoHumLoop()
{
    Samples out(sampleCount(1.0f));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float wobble = std::sin(twoPi * 5.0f * t);
        const float drone = twoPi * 110.0f * t + 0.8f * wobble;
        const float body = std::sin(drone) + 0.45f * std::sin(2.0f * drone) + 0.25f * std::sin(3.0f * drone);
        const float beat = std::sin(twoPi * 113.0f * t);
        const float whine = std::sin(twoPi * 660.0f * t + 2.0f * wobble) * (0.5f + 0.5f * wobble);
        out[i] = 0.6f * body + 0.4f * beat + 0.25f * whine;
    }
    return out;
}

// A buzzy falling zap, lower and rougher than the player's shot.
Samples ufoShot()
{
    Samples out(sampleCount(0.25f));
    Oscillator oscillator;
    Filter soften(3000.0f, 0.8f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float vibrato = 1.0f + 0.08f * std::sin(twoPi * 40.0f * t);
        const float phase = oscillator.next(glide(1100.0f, 180.0f, t, 0.22f) * vibrato);
        out[i] = soften.process(softSquare(phase, 4.0f)).low * strike(t, 0.003f, 0.07f);
    }
    return out;
}

// The saucer's hum torn apart: its drone and whine dive and warble faster as
// they fall, under an electric crackle and a lighter blast than the ship's.
Samples ufoExplosion()
{
    Samples out(sampleCount(0.9f));
    Oscillator drone;
    Oscillator whine;
    Filter soften(2600.0f, 0.8f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float warble = 1.0f + 0.15f * std::sin(twoPi * glide(9.0f, 30.0f, t, 0.7f) * t);
        const float body = softSquare(drone.next(glide(220.0f, 40.0f, t, 0.7f) * warble), 3.0f);
        const float high = std::sin(whine.next(glide(1320.0f, 160.0f, t, 0.5f) * warble));
        out[i] = soften.process(0.7f * body + 0.35f * high).low * strike(t, 0.003f, 0.22f);
    }
    fadeEdges(out, 0.0f, partFadeSeconds);
    mixInto(out, blast({0.8f, 5200.0f, 300.0f, 0.14f, 4200.0f, 0.02f, 401}), 0.9f);
    mixInto(out, click(0.05f, 5000.0f, 402), 0.8f);
    mixInto(out, thump(140.0f, 45.0f, 0.35f, 0.08f), 0.6f);
    return out;
}

// A soft, short blip.
Samples menuMove()
{
    Samples out(sampleCount(0.08f));
    Oscillator oscillator;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        const float phase = oscillator.next(glide(1400.0f, 1250.0f, t, 0.05f));
        out[i] = (std::sin(phase) + 0.25f * std::sin(2.0f * phase)) * strike(t, 0.001f, 0.018f);
    }
    return out;
}

// Two rising notes: confirmed.
Samples menuChoose()
{
    Samples out = bell(783.99f, 0.2f, 0.06f);
    mixInto(out, bell(1174.66f, 0.25f, 0.1f), 1.0f, 0.06f);
    return out;
}

// A C major arpeggio that rings out on the octave over a soft chord.
Samples levelComplete()
{
    constexpr float notes[] = {523.25f, 659.25f, 783.99f};
    Samples out;
    for (int n = 0; n < 3; ++n)
        mixInto(out, bell(notes[n], 0.5f, 0.18f), 0.8f, 0.12f * float(n));
    mixInto(out, bell(1046.5f, 0.95f, 0.45f), 1.0f, 0.36f);
    for (float hz : notes)
        mixInto(out, bell(hz, 0.95f, 0.4f), 0.25f, 0.36f);
    return out;
}

} // namespace sound
