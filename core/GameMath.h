#pragma once

// The game's own sine, cosine, arctangent and hypotenuse, the same to the
// last bit on every machine. C libraries round these differently now and then
// (glibc on the desktop and the browser's C library disagree in the last bit
// of a float for some inputs), and a seed or a replay plays the same game only
// where every step comes out the same. These use nothing but the arithmetic
// that IEEE 754 fixes exactly (+, -, *, / and the square root, in double), and
// give the float nearest the true value in all but the rarest cases.
namespace gameMath {

float sin(float radians);
float cos(float radians);
// The angle of (x, y) from the positive x axis, -pi to pi; 0 for (0, 0).
float atan2(float y, float x);
// The length of (x, y).
float hypot(float x, float y);

} // namespace gameMath
