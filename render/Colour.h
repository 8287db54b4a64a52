#pragma once

namespace render {

// A colour with its opacity, each 0..1 (values outside are clamped when
// drawn, as OpenGL clamps a vertex colour).
struct Colour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

constexpr Colour white{};

// How a picture meets what is already on screen: laid over it by its
// opacity, or added to it (glows, sparks, stars).
enum class Blend { Over, Add };

} // namespace render
