/*
 * Turns a cutoff into three gains, then runs samples in order through two integrators whose state
 * survives cutoff changes.
 */
#include "Filter.h"

#include <algorithm>
#include <cmath>

#include "Synth.h"

namespace sound {

// setCutoff reads damping_, so it is set first; resonance must not be zero.
Filter::Filter(float cutoffHz, float resonance) : damping_(1.0f / resonance) { setCutoff(cutoffHz); }

void Filter::setCutoff(float cutoffHz)
{
    // Near the Nyquist frequency the warped gain runs off to infinity.
    const float hz = std::clamp(cutoffHz, 10.0f, 0.45f * float(sampleRate));
    const float g = std::tan(pi * hz / float(sampleRate));
    a1_ = 1.0f / (1.0f + g * (g + damping_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

Filter::Outputs Filter::process(float input)
{
    const float v3 = input - state2_;
    const float v1 = a1_ * state1_ + a2_ * v3;
    const float v2 = state2_ + a2_ * state1_ + a3_ * v3;
    state1_ = 2.0f * v1 - state1_;
    state2_ = 2.0f * v2 - state2_;
    // High is the remainder: low + damping_ * band + high gives back the input.
    return {v2, v1, input - damping_ * v1 - v2};
}

} // namespace sound
