#include "Music.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace sound {

namespace {

using Scale = std::array<int, 7>;
constexpr Scale naturalMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale harmonicMinor = {0, 2, 3, 5, 7, 8, 11}; // the raised seventh pulls hard back home

constexpr int stepsPerBar = 16; // sixteenth notes
constexpr size_t barsPerPhrase = 8;

// One bar of a piece: its chord, as the scale step it is built on (0 is the
// key's own chord, 5 the one on the sixth), and the lead's line. A line has a
// character per sixteenth: a letter is a note ('h' the tonic, each letter
// after it a scale step higher, each before it one lower), '-' holds the note
// before, '.' is silence.
struct Bar {
    int chord;
    const char* lead;
};

// The drum and accompaniment patterns repeat every bar. Bass and arpeggio name
// chord tones, '1' the chord's root, '3' and '5' its third and fifth, '8' the
// octave; drums are 'x' for a full hit, 'o' a softer one, and on the hi-hat
// 'O' the open one that rings.
struct Piece {
    int stepSamples; // a sixteenth at the piece's tempo, a whole number of samples
    int tonic;       // MIDI note of the key's tonic, in the lead's octave
    Scale scale;
    const char* bass;
    const char* arpeggio; // nullptr for none
    const char* kick;
    const char* snare;
    const char* hat;
    const char* fill; // the snare in the last bar of each phrase
    float leadCutoffHz;
    float echoFeedback;
    float leadGain, bassGain, padGain, arpeggioGain, drumGain;
};

float frequencyOf(int midiNote) { return 440.0f * std::pow(2.0f, float(midiNote - 69) / 12.0f); }

int pitchOf(const Piece& piece, int scaleStep)
{
    const int octave = scaleStep >= 0 ? scaleStep / 7 : -((6 - scaleStep) / 7);
    return piece.tonic + 12 * octave + piece.scale[size_t(scaleStep - 7 * octave)];
}

// A bad table is a mistake in this file; the build stops and says where.
void checkPattern(const char* pattern, const char* allowed)
{
    bool good = pattern && std::strlen(pattern) == size_t(stepsPerBar);
    for (const char* c = pattern; good && *c; ++c)
        good = std::strchr(allowed, *c) != nullptr;
    if (!good) {
        std::fprintf(stderr, "soundgen: the pattern \"%s\" is not %d of \"%s\"\n", pattern ? pattern : "(none)",
                     stepsPerBar, allowed);
        std::exit(1);
    }
}

// Calls out(step, lengthInSteps, symbol) for every note of a bar's line.
void forEachNote(const char* line, const std::function<void(int, int, char)>& out)
{
    for (int step = 0; step < stepsPerBar; ++step) {
        if (line[step] == '.' || line[step] == '-')
            continue;
        int length = 1;
        while (step + length < stepsPerBar && line[step + length] == '-')
            ++length;
        out(step, length, line[step]);
    }
}

// Band-limited steps for the saw and pulse oscillators (polyBLEP): the edges
// of a naive wave fold back as hiss at this sample rate.
float polyBlep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float saw(float t, float dt) { return 2.0f * t - 1.0f - polyBlep(t, dt); }

float pulse(float t, float dt)
{
    return (t < 0.5f ? 1.0f : -1.0f) + polyBlep(t, dt) - polyBlep(std::fmod(t + 0.5f, 1.0f), dt);
}

// A phase in cycles, 0 to 1.
struct Cycle {
    float t = 0.0f;
    float dt = 0.0f;
    float next(float hz)
    {
        dt = hz / float(sampleRate);
        const float now = t;
        t += dt;
        if (t >= 1.0f)
            t -= 1.0f;
        return now;
    }
};

// Attack, decay to the sustain level while held, then a straight release to
// exact silence, so a note never ends on a step.
float envelope(float t, float held, float attack, float decay, float sustain, float release)
{
    const auto level = [&](float at) {
        if (at < attack)
            return at / attack;
        return sustain + (1.0f - sustain) * std::exp(-(at - attack) / decay);
    };
    if (t < held)
        return level(t);
    return level(held) * std::max(0.0f, 1.0f - (t - held) / release);
}

Samples leadVoice(float hz, float held, float cutoffHz)
{
    constexpr float release = 0.16f;
    Samples out(sampleCount(held + release));
    Cycle cycle;
    Filter tone(cutoffHz, 0.9f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        // A singer's vibrato, coming in once the note has settled.
        const float depth = 0.006f * std::clamp((t - 0.15f) / 0.3f, 0.0f, 1.0f);
        const float phase = cycle.next(hz * (1.0f + depth * std::sin(twoPi * 5.5f * t)));
        const float raw = 0.55f * pulse(phase, cycle.dt) + 0.45f * saw(phase, cycle.dt);
        out[i] = tone.process(raw).low * envelope(t, held, 0.012f, 0.25f, 0.7f, release);
    }
    return out;
}

Samples bassVoice(float hz, float held, float velocity)
{
    constexpr float release = 0.04f;
    Samples out(sampleCount(held + release));
    Cycle a, b, body;
    Filter tone(1500.0f, 1.1f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        tone.setCutoff(260.0f + 1400.0f * std::exp(-t / 0.09f)); // the pluck of the string
        const float pa = a.next(hz), pb = b.next(hz * 1.006f);
        const float raw = 0.5f * saw(pa, a.dt) + 0.35f * saw(pb, b.dt) + 0.6f * std::sin(twoPi * body.next(hz));
        out[i] = velocity * tone.process(raw).low * envelope(t, held, 0.003f, 0.15f, 0.75f, release);
    }
    return out;
}

Samples padVoice(const std::array<float, 3>& chord, float held)
{
    constexpr float release = 0.6f;
    Samples out(sampleCount(held + release));
    std::array<Cycle, 6> cycles;
    Filter tone(1100.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        float raw = 0.0f;
        for (size_t k = 0; k < cycles.size(); ++k) {
            const float hz = chord[k / 2] * (k % 2 == 0 ? 0.997f : 1.003f); // two voices a little apart
            raw += saw(cycles[k].next(hz), cycles[k].dt);
        }
        out[i] = tone.process(raw / 6.0f).low * envelope(t, held, 0.35f, 1.0f, 0.8f, release);
    }
    return out;
}

Samples pluckVoice(float hz)
{
    Samples out(sampleCount(0.3f));
    Cycle cycle;
    Filter tone(3000.0f, 1.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        tone.setCutoff(500.0f + 2800.0f * std::exp(-t / 0.05f));
        out[i] = tone.process(pulse(cycle.next(hz), cycle.dt)).low * strike(t, 0.002f, 0.07f);
    }
    fadeEdges(out, 0.0f, 0.01f);
    return out;
}

Samples kickDrum()
{
    Samples out(sampleCount(0.35f));
    Oscillator oscillator;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        out[i] = std::sin(oscillator.next(glide(160.0f, 48.0f, t, 0.12f))) * strike(t, 0.001f, 0.14f);
    }
    fadeEdges(out, 0.0f, 0.01f);
    return out;
}

Samples snareDrum(uint64_t seed)
{
    Rng rng(seed);
    Samples out(sampleCount(0.25f));
    Filter band(1900.0f, 0.8f);
    Oscillator body;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = timeOf(i);
        out[i] = band.process(rng.bipolar()).band * strike(t, 0.001f, 0.09f) +
                 0.5f * std::sin(body.next(185.0f)) * strike(t, 0.001f, 0.05f);
    }
    fadeEdges(out, 0.0f, 0.01f);
    return out;
}

Samples hiHat(float tau, uint64_t seed)
{
    Rng rng(seed);
    Samples out(sampleCount(std::min(0.4f, 6.0f * tau)));
    Filter air(7000.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = air.process(rng.bipolar()).high * strike(timeOf(i), 0.0005f, tau);
    fadeEdges(out, 0.0f, 0.01f);
    return out;
}

// Adds a sound into a looping track from a sample on, what runs past the end
// sounding again at the start.
void placeLooped(Samples& track, const Samples& sound, size_t at, float gain)
{
    for (size_t i = 0; i < sound.size(); ++i)
        track[(at + i) % track.size()] += gain * sound[i];
}

// Echoes of a looping track, each delay later and feedback softer; the second
// pass hears the echoes that the end of the first threw over its start.
Samples echoLooped(const Samples& dry, size_t delay, float feedback)
{
    const size_t n = dry.size();
    Samples wet(n, 0.0f);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const size_t from = (i + n - delay % n) % n;
            wet[i] = dry[from] + feedback * wet[from];
        }
    return lowPassLooped(wet, 2400.0f, 0.7f);
}

// Takes out any DC, as a loop: the filter settles over one round first.
void removeOffsetLooped(Samples& samples)
{
    Filter block(20.0f, 0.7f);
    for (float sample : samples)
        block.process(sample);
    for (float& sample : samples)
        sample = block.process(sample).high;
}

float velocityAt(int step) { return step % 4 == 0 ? 1.0f : 0.8f; }

float hitLevel(char symbol) { return symbol == 'o' ? 0.55f : 1.0f; }

Samples render(const Piece& piece, const std::vector<Bar>& bars)
{
    for (const Bar& bar : bars)
        checkPattern(bar.lead, ".-abcdefghijklmnopqrstuvwxyz");
    checkPattern(piece.bass, ".-1234578");
    if (piece.arpeggio)
        checkPattern(piece.arpeggio, ".-1234578");
    checkPattern(piece.kick, ".xo");
    checkPattern(piece.snare, ".xo");
    checkPattern(piece.hat, ".xoO");
    checkPattern(piece.fill, ".xo");

    const size_t step = size_t(piece.stepSamples);
    const size_t barSamples = stepsPerBar * step;
    const size_t total = bars.size() * barSamples;
    const float stepSeconds = float(step) / float(sampleRate);
    Samples lead(total), bass(total), pad(total), arpeggio(total), drums(total);
    const Samples kick = kickDrum(), snare = snareDrum(31), closedHat = hiHat(0.025f, 32), openHat = hiHat(0.12f, 33);

    for (size_t b = 0; b < bars.size(); ++b) {
        const Bar& bar = bars[b];
        const size_t start = b * barSamples;
        const auto at = [&](int s) { return start + size_t(s) * step; };
        const auto chordTone = [&](char digit, int octaves) {
            return frequencyOf(pitchOf(piece, bar.chord + (digit - '1')) + 12 * octaves);
        };
        forEachNote(bar.lead, [&](int s, int length, char symbol) {
            const float held = (float(length) - 0.15f) * stepSeconds;
            placeLooped(lead, leadVoice(frequencyOf(pitchOf(piece, symbol - 'h')), held, piece.leadCutoffHz), at(s),
                        1.0f);
        });
        forEachNote(piece.bass, [&](int s, int length, char digit) {
            const float held = (float(length) - 0.3f) * stepSeconds;
            placeLooped(bass, bassVoice(chordTone(digit, -2), held, velocityAt(s)), at(s), 1.0f);
        });
        if (piece.arpeggio)
            forEachNote(piece.arpeggio, [&](int s, int, char digit) {
                placeLooped(arpeggio, pluckVoice(chordTone(digit, -1)), at(s), velocityAt(s));
            });
        const std::array<float, 3> chord = {chordTone('1', -1), chordTone('3', -1), chordTone('5', -1)};
        placeLooped(pad, padVoice(chord, float(stepsPerBar) * stepSeconds - 0.1f), start, 1.0f);

        const char* snareLine = b % barsPerPhrase == barsPerPhrase - 1 ? piece.fill : piece.snare;
        for (int s = 0; s < stepsPerBar; ++s) {
            if (piece.kick[s] != '.')
                placeLooped(drums, kick, at(s), hitLevel(piece.kick[s]));
            if (snareLine[s] != '.')
                placeLooped(drums, snare, at(s), 0.7f * hitLevel(snareLine[s]));
            if (piece.hat[s] != '.')
                placeLooped(drums, piece.hat[s] == 'O' ? openHat : closedHat, at(s), 0.3f * hitLevel(piece.hat[s]));
        }
    }

    const Samples echo = echoLooped(lead, 3 * step, piece.echoFeedback); // a dotted eighth behind
    Samples mix(total, 0.0f);
    for (size_t i = 0; i < total; ++i)
        mix[i] = piece.leadGain * (lead[i] + 0.45f * echo[i]) + piece.bassGain * bass[i] + piece.padGain * pad[i] +
                 piece.arpeggioGain * arpeggio[i] + piece.drumGain * drums[i];
    removeOffsetLooped(mix);
    return mix;
}

} // namespace

// A minor at 105 beats a minute: unhurried, open, over an arpeggio.
Samples menuTheme()
{
    Piece piece;
    piece.stepSamples = 3150;
    piece.tonic = 69; // A
    piece.scale = naturalMinor;
    const std::vector<Bar> bars = {
        {0, "l-----k-j---h---"}, {5, "m-----l-j-------"}, {2, "l---j---n-----l-"}, {6, "k-----------i-j-"},
        {0, "l-----k-j---o---"}, {5, "m-----o-q-----o-"}, {3, "p---o---m---k---"}, {4, "l---------------"},
        {5, "o---q---p---o---"}, {6, "n---p---k-------"}, {0, "o-----n-l-----j-"}, {0, "l-------h---j---"},
        {5, "m---o---q---o---"}, {6, "p---n---k---n---"}, {4, "l---n---p---q---"}, {4, "p-----n-l-------"},
    };
    piece.bass = "1-------5---8---";
    piece.arpeggio = "1358583513585835";
    piece.kick = "x.........x.....";
    piece.snare = "....o.......o...";
    piece.hat = "..o...o...o...o.";
    piece.fill = "....o.......o.oo";
    piece.leadCutoffHz = 2200.0f;
    piece.echoFeedback = 0.4f;
    piece.leadGain = 0.42f;
    piece.bassGain = 0.55f;
    piece.padGain = 0.5f;
    piece.arpeggioGain = 0.22f;
    piece.drumGain = 0.5f;
    return render(piece, bars);
}

// E minor at 126: the first levels, steady and bright, four on the floor.
Samples gameThemeCalm()
{
    Piece piece;
    piece.stepSamples = 2625;
    piece.tonic = 64; // E
    piece.scale = naturalMinor;
    const std::vector<Bar> bars = {
        {0, "l-l-j-l---o---l-"}, {5, "m---l-j---h---j-"}, {6, "k---i-k-n---k---"}, {0, "l---j---h-------"},
        {0, "l-l-j-l---o---q-"}, {5, "o---m-o---q---o-"}, {3, "m---k-m---o---m-"}, {4, "n---l---i---l---"},
        {2, "q---p-q---n---l-"}, {6, "p---n-k---i---k-"}, {5, "o---m-j---m---o-"}, {4, "n-----------l-n-"},
        {2, "q---p-q---s---q-"}, {6, "p---q-p---n---k-"}, {5, "o---m-o---q---o-"}, {4, "n---p---n---l---"},
    };
    piece.bass = "1.1.8.1.1.1.5.8.";
    piece.arpeggio = nullptr;
    piece.kick = "x...x...x...x...";
    piece.snare = "....x.......x...";
    piece.hat = "o.x.o.x.o.x.o.x.";
    piece.fill = "....x.......x.xx";
    piece.leadCutoffHz = 3000.0f;
    piece.echoFeedback = 0.3f;
    piece.leadGain = 0.4f;
    piece.bassGain = 0.6f;
    piece.padGain = 0.35f;
    piece.arpeggioGain = 0.0f;
    piece.drumGain = 0.6f;
    return render(piece, bars);
}

// D harmonic minor at 135: the later levels, sixteenths in the bass, runs in the lead.
Samples gameThemeDriving()
{
    Piece piece;
    piece.stepSamples = 2450;
    piece.tonic = 62; // D
    piece.scale = harmonicMinor;
    const std::vector<Bar> bars = {
        {0, "o---l---o-q-o---"}, {5, "m---o---q---o-m-"}, {3, "k---m---o---m-k-"}, {4, "l---n---p-------"},
        {0, "o---l---o-q-s---"}, {5, "q---o---m---o-q-"}, {3, "r---q---o---m---"}, {4, "n-p-n-l-n-------"},
        {5, "h-j-m-o-q-o-m-j-"}, {3, "d-f-h-k-m-k-h-f-"}, {0, "h-j-l-o-q-o-l-j-"}, {4, "g-i-l-n-p-n-l-i-"},
        {5, "q-----o-m-----o-"}, {3, "o-----m-k-----m-"}, {0, "l-----o-q-----s-"}, {4, "p---n---l---n---"},
    };
    piece.bass = "11.111.111.1.8.5";
    piece.arpeggio = nullptr;
    piece.kick = "x..x..x...x..x..";
    piece.snare = "....x.......x...";
    piece.hat = "xoxoxoxoxoxoxoxO";
    piece.fill = "....x.......xxxx";
    piece.leadCutoffHz = 3400.0f;
    piece.echoFeedback = 0.25f;
    piece.leadGain = 0.38f;
    piece.bassGain = 0.6f;
    piece.padGain = 0.3f;
    piece.arpeggioGain = 0.0f;
    piece.drumGain = 0.65f;
    return render(piece, bars);
}

// C minor at 150, half-time drums: two ships circling each other.
Samples duelTheme()
{
    Piece piece;
    piece.stepSamples = 2205;
    piece.tonic = 60; // C
    piece.scale = naturalMinor;
    const std::vector<Bar> bars = {
        {0, "o-------l-o-q---"}, {5, "o-------m---j---"}, {2, "l-------n---q---"}, {6, "p-----n---k-----"},
        {0, "o-----q---s-----"}, {5, "q-----o---m-----"}, {2, "q---n---l---n---"}, {6, "p---------------"},
        {3, "r-q-o-m-o-------"}, {0, "q-o-l-j-l-------"}, {5, "o-m-j-h-j---m---"}, {6, "n-------p---r---"},
        {3, "t-----r---q-----"}, {0, "s-----q---o-----"}, {5, "q---o---m---o---"}, {6, "p---n---p---r---"},
    };
    piece.bass = "1..1..1.8..8..5.";
    piece.arpeggio = "158.158.158.158.";
    piece.kick = "x.....x...x.....";
    piece.snare = "....x.......x...";
    piece.hat = "o.o.o.o.o.o.o.oO";
    piece.fill = "....x...x.x.xxxx";
    piece.leadCutoffHz = 3200.0f;
    piece.echoFeedback = 0.3f;
    piece.leadGain = 0.4f;
    piece.bassGain = 0.6f;
    piece.padGain = 0.3f;
    piece.arpeggioGain = 0.18f;
    piece.drumGain = 0.6f;
    return render(piece, bars);
}

} // namespace sound
