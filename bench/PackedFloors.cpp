/*
 * Keeps particles and circles as parallel arrays, filled once at random and then run through in
 * plain loops; index i means the same item in each array.
 */
#include "PackedFloors.h"

#include <cmath>

#include "core/GameRandom.h"

namespace {

constexpr float degreesToRadians = 0.017453292f;

float randomIn(float low, float high)
{
    return low + (high - low) * static_cast<float>(gameRandom::next()) / static_cast<float>(gameRandom::maxValue);
}

} // namespace

PackedParticles::PackedParticles(int capacity)
{
    for (int i = 0; i < capacity; ++i) {
        x_.push_back(randomIn(-512.0f, 512.0f));
        y_.push_back(randomIn(-384.0f, 384.0f));
        const float radians = randomIn(0.0f, 360.0f) * degreesToRadians;
        unitX_.push_back(std::cos(radians));
        unitY_.push_back(std::sin(radians));
        speed_.push_back(randomIn(10.0f, 330.0f));
        // Drawn from 0.45 up, so the division in step does not meet zero.
        initialLife_.push_back(randomIn(0.45f, 0.75f));
        life_.push_back(initialLife_.back());
        alpha_.push_back(1.0f);
    }
}

void PackedParticles::step(int count, float dt)
{
    // Nothing checks count, so it must not exceed the capacity.
    for (int i = 0; i < count; ++i) {
        const float distance = dt * speed_[i];
        x_[i] += unitX_[i] * distance;
        y_[i] += unitY_[i] * distance;
        // Taken before life is reduced: from a life of 0.5 with a dt of 0.1, alpha goes 1, 0.8,
        // 0.6. Nothing restarts at zero, so each step costs the same work.
        alpha_[i] = life_[i] / initialLife_[i];
        life_[i] -= dt;
    }
}

float PackedParticles::checksum() const
{
    float sum = 0.0f;
    for (size_t i = 0; i < x_.size(); ++i)
        sum += x_[i] + y_[i] + alpha_[i];
    return sum;
}

PackedCircles::PackedCircles(int capacity)
{
    for (int i = 0; i < capacity; ++i) {
        x_.push_back(randomIn(-512.0f, 512.0f));
        y_.push_back(randomIn(-384.0f, 384.0f));
        radius_.push_back(randomIn(10.0f, 48.0f));
    }
}

int PackedCircles::overlaps(int tests) const
{
    const int n = static_cast<int>(x_.size());
    int hits = 0;
    int a = 0;
    // The pair starts half the array apart and advances together: with 256 circles, 0 and 128,
    // then 1 and 129, until b wraps to 0 as a reaches 128.
    int b = n / 2;
    for (int t = 0; t < tests; ++t) {
        const float dx = x_[a] - x_[b];
        const float dy = y_[a] - y_[b];
        hits += radius_[a] + radius_[b] > std::sqrt(dx * dx + dy * dy) ? 1 : 0;
        a = a + 1 == n ? 0 : a + 1;
        b = b + 1 == n ? 0 : b + 1;
    }
    return hits;
}
