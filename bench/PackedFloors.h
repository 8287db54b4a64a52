#pragma once

#include <vector>

// Floors for the update benchmarks: the least work any update could do for
// the same number of things, on plain packed arrays with no objects, lists or
// virtual calls in the way.

// Particles as parallel arrays; a step moves each along its velocity (a unit
// vector taken once when it was made, times its speed), fades and ages it, as
// every effect does at least.
class PackedParticles {
public:
    explicit PackedParticles(int capacity);

    void step(int count, float dt);
    float checksum() const;

private:
    std::vector<float> x_, y_, unitX_, unitY_, speed_, life_, initialLife_, alpha_;
};

// Circles as parallel arrays; each test is one distance against the sum of
// the radii, without the images across the arena edges.
class PackedCircles {
public:
    explicit PackedCircles(int capacity);

    // Runs `tests` tests over the circles and returns how many overlapped.
    int overlaps(int tests) const;

private:
    std::vector<float> x_, y_, radius_;
};
