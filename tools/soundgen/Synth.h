#pragma once

// The sound generator's toolkit: a mono buffer of float samples in -1..1,
// envelopes, oscillator shapes, noise and the finishing steps (edge fades and
// peak levels) that every sound goes through.

#include <cmath>
#include <cstddef>
#include <vector>

#include "Filter.h"
#include "Rng.h"

namespace sound {

constexpr int sampleRate = 22050;
constexpr float pi = 3.14159265358979f;
constexpr float twoPi = 2.0f * pi;

using Samples = std::vector<float>;

inline size_t sampleCount(float seconds) { return size_t(seconds * float(sampleRate) + 0.5f); }
inline float timeOf(size_t index) { return float(index) / float(sampleRate); }

// An exponential glide from one value to another over a time, held afterwards;
// pitch and cutoff sweeps sound even when they move by equal ratios.
inline float glide(float from, float to, float t, float duration)
{
    const float progress = t >= duration ? 1.0f : t / duration;
    return from * std::pow(to / from, progress);
}

// A struck envelope: a linear rise over attack seconds, then an exponential
// decay with the time constant tau.
inline float strike(float t, float attack, float tau)
{
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// A square wave with rounded corners: bright without the harsh edges.
inline float softSquare(float phase, float hardness) { return std::tanh(hardness * std::sin(phase)); }

// An oscillator whose frequency may change every sample; the phase runs on
// continuously, so a sweep has no clicks.
class Oscillator {
public:
    float next(float frequencyHz)
    {
        const float current = phase_;
        phase_ = std::fmod(phase_ + twoPi * frequencyHz / float(sampleRate), twoPi);
        return current;
    }

private:
    float phase_ = 0.0f;
};

Samples whiteNoise(size_t count, Rng& rng);

// Low-passes a buffer as if it repeated for ever: the filter runs over it once
// to settle, then again for the output, so the end flows into the start and a
// looped sound has no seam.
Samples lowPassLooped(const Samples& input, float cutoffHz, float resonance);

// Adds source into target from startSeconds on, scaled by gain; the target
// grows when the source runs past its end.
void mixInto(Samples& target, const Samples& source, float gain, float startSeconds = 0.0f);

// Short linear fades at both ends, so a one-shot starts and stops without a click.
void fadeEdges(Samples& samples, float inSeconds, float outSeconds);

// Scales the buffer so that its loudest sample has this level (below 1).
void setPeak(Samples& samples, float peak);

} // namespace sound
