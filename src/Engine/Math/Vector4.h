/*
 * Defines a four-component vector whose small operations are constexpr and inline, while indexing,
 * roots and printing are defined out of line. The arithmetic works component by component, and
 * equality is built on subtraction and SqrMagnitude, so w weighs as much as x, y and z.
 */
#pragma once

#include "Engine/Math/Vector3.h"

#include <ostream>

namespace pelto {

// Four 32-bit floats: homogeneous points and matrix columns. Comparisons are approximate.
struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // By the homogeneous convention w = 1 makes a point, which translations move, and w = 0 a
    // direction, which they do not.
    constexpr Vector4(Vector3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    // Throws std::out_of_range for an index outside 0..3.
    float& operator[](int i);
    float operator[](int i) const;

    // Drops w without dividing by it, so a projected point needs its perspective division
    // separately.
    constexpr Vector3 XYZ() const { return {x, y, z}; }
    float Magnitude() const;
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // A vector of length <= 1e-5 normalises to zero.
    Vector4 Normalized() const;

    static constexpr Vector4 Zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 One() { return {1, 1, 1, 1}; }
    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // t clamped to [0, 1].
    static Vector4 Lerp(Vector4 a, Vector4 b, float t);
    // A t outside [0, 1] extrapolates: from 0 to 10 at t = 1.5 gives 15.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(Vector4 v, float f) {
    return {v.x * f, v.y * f, v.z * f, v.w * f};
}
constexpr Vector4 operator*(float f, Vector4 v) {
    return v * f;
}
constexpr Vector4 operator/(Vector4 v, float f) {
    return {v.x / f, v.y / f, v.z / f, v.w / f};
}
// Equal when the squared distance is below 1e-10.
constexpr bool operator==(Vector4 a, Vector4 b) {
    // Near equality is not transitive, and a NaN component makes the vectors unequal, even to
    // themselves.
    return (a - b).SqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(Vector4 a, Vector4 b) {
    return !(a == b);
}

// "(1.00, 2.00, 3.00, 4.00)"
std::ostream& operator<<(std::ostream& os, Vector4 v);
// GoogleTest finds this by name and argument type; it prints unrounded values.
void PrintTo(Vector4 v, std::ostream* os);

} // namespace pelto
