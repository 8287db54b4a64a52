/*
 * Buffer operations shared by the sound recipes: making noise, looped filtering, mixing and
 * finishing. All but the first two change the caller's buffer in place.
 */
#include "Synth.h"

#include <algorithm>

namespace sound {

Samples whiteNoise(size_t count, Rng& rng)
{
    Samples noise(count);
    for (float& sample : noise)
        sample = rng.bipolar();
    return noise;
}

Samples lowPassLooped(const Samples& input, float cutoffHz, float resonance)
{
    Filter filter(cutoffHz, resonance);
    // The output of this pass is dropped; it leaves the filter in the state it has at the buffer's
    // end, which the second pass starts from.
    for (float sample : input)
        filter.process(sample);
    Samples output(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        output[i] = filter.process(input[i]).low;
    return output;
}

void mixInto(Samples& target, const Samples& source, float gain, float startSeconds)
{
    const size_t start = sampleCount(startSeconds);
    if (target.size() < start + source.size())
        target.resize(start + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i)
        target[start + i] += gain * source[i];
}

void fadeEdges(Samples& samples, float inSeconds, float outSeconds)
{
    // Clamped to the buffer's length; a fade of zero length skips its loop, so nothing is divided
    // by zero. 0.006 s gives 132 samples, the outermost scaled to 0.
    const size_t in = std::min(sampleCount(inSeconds), samples.size());
    const size_t out = std::min(sampleCount(outSeconds), samples.size());
    for (size_t i = 0; i < in; ++i)
        samples[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i)
        samples[samples.size() - 1 - i] *= float(i) / float(out);
}

void setPeak(Samples& samples, float peak)
{
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    // A silent or empty buffer has no peak to scale from.
    if (loudest == 0.0f)
        return;
    const float scale = peak / loudest;
    for (float& sample : samples)
        sample *= scale;
}

} // namespace sound
