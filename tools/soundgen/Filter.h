#pragma once

namespace sound {

// A state-variable filter (the trapezoidal, "zero-delay" form) that gives
// low-, band- and high-pass outputs at once. It stays stable while its cutoff
// moves every sample, which the sweeping bursts and shots rely on.
class Filter {
public:
    struct Outputs {
        float low, band, high;
    };

    // resonance is the filter's Q: 0.7 is smooth, higher rings at the cutoff.
    Filter(float cutoffHz, float resonance);

    void setCutoff(float cutoffHz);
    Outputs process(float input);

private:
    float damping_;
    float a1_ = 0, a2_ = 0, a3_ = 0;
    float state1_ = 0, state2_ = 0;
};

} // namespace sound
