#pragma once

#include <array>
#include <cstddef>

namespace lumo {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Size&, const Size&) = default;
};

// Axis-aligned rectangle by its four sides. Empty when right <= left or bottom <= top.
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static Rect fromXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect translated(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect inflated(float d) const { return {left - d, top - d, right + d, bottom + d}; }
    // Smallest rectangle holding both; an empty operand still takes part (callers decide).
    Rect united(const Rect& o) const;
    // Overlap of both; may come out empty.
    Rect intersected(const Rect& o) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// 4x4 float matrix, column-major (m[0..3] is the first column), acting on column vectors.
// A 2-D point (x, y) maps to (m0*x + m4*y + m12, m1*x + m5*y + m13).
struct Matrix {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix identity() { return {}; }
    static Matrix translation(float dx, float dy);
    static Matrix scaling(float sx, float sy);
    // Rotation about the z axis; a positive angle turns +x towards +y.
    static Matrix rotationRadians(float radians);

    float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
    bool isIdentity() const { return *this == Matrix{}; }

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// a x b: column j of the result is a times column j of b.
Matrix multiplyMatrix(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) {
    return multiplyMatrix(a, b);
}

// Maps (x, y, 0, 1) through the matrix and returns the first two components (no perspective divide).
Point transformPoint(const Matrix& m, float x, float y);
inline Point transformPoint(const Matrix& m, Point p) {
    return transformPoint(m, p.x, p.y);
}

// Bounding box of the four mapped corners.
Rect transformRect(const Matrix& m, const Rect& r);

// Inverse of the 2-D affine part (m0, m1, m4, m5, m12, m13). False when it is singular.
bool invertAffine(const Matrix& m, Matrix& out);

}  // namespace lumo

namespace lumo {
// General 4x4 inverse by cofactors (adjugate over determinant), single precision, no singularity check:
// a singular matrix yields non-finite entries.
Matrix invertMatrix(const Matrix& m);
}  // namespace lumo
