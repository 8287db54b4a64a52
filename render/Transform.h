#pragma once

namespace render {

struct Point {
    float x = 0.0f, y = 0.0f;
};

// Where a picture's own frame lies on screen: a move followed by turns and
// further moves, each in the frame the previous ones made, as OpenGL's
// translate and rotate compose. A turn by a positive angle goes clockwise on
// screen, since y grows downwards.
class Transform {
public:
    static Transform at(float x, float y)
    {
        Transform moved;
        moved.tx = x;
        moved.ty = y;
        return moved;
    }

    Transform rotated(float degrees) const;
    Transform translated(float x, float y) const { return {a, b, c, d, tx + a * x + c * y, ty + b * x + d * y}; }
    Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

private:
    Transform() = default;
    Transform(float a, float b, float c, float d, float tx, float ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    // Columns (a, b) and (c, d) are the frame's axes on screen.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;
};

// The screen's own frame.
inline Transform screenFrame() { return Transform::at(0.0f, 0.0f); }

} // namespace render
