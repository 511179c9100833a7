#pragma once

#include "Engine/Math/Vector2.h"

#include <ostream>

namespace pelto {

// Three 32-bit floats. Left-handed world: x right, y up, z forward. Comparisons are approximate.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector3(float x, float y) : x(x), y(y) {}
    // Implicit both ways, so game code can pass either: z = 0 going up, z dropped going down.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}
    constexpr operator Vector2() const { return {x, y}; }

    // Throws std::out_of_range for an index outside 0..2.
    float& operator[](int i);
    float operator[](int i) const;

    float Magnitude() const;
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // A vector of length <= 1e-5 normalises to zero.
    Vector3 Normalized() const;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual formula: Cross(Right, Up) == Forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    // t clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Turns the direction along the arc and interpolates the length linearly; t clamped to [0, 1].
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    // Unsigned degrees in [0, 180]; 0 if either vector is ~zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle signed in the sense of AngleAxis: SignedAngle(Forward, Right, Up) = +90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Zero for a zero normal.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // normal is expected to be unit length.
    static Vector3 Reflect(Vector3 dir, Vector3 normal);
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta);
    // A negative maxLength counts as 0.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    constexpr Vector3& operator/=(float f) {
        x /= f;
        y /= f;
        z /= f;
        return *this;
    }
};

// No Vector3 * Vector3 on purpose: use Scale, Dot or Cross and say which.
constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(Vector3 v, float f) {
    return {v.x * f, v.y * f, v.z * f};
}
constexpr Vector3 operator*(float f, Vector3 v) {
    return {v.x * f, v.y * f, v.z * f};
}
constexpr Vector3 operator/(Vector3 v, float f) {
    return {v.x / f, v.y / f, v.z / f};
}
// Equal when the squared distance is below 1e-10.
constexpr bool operator==(Vector3 a, Vector3 b) {
    return (a - b).SqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

// "(1.00, 2.00, 3.00)"
std::ostream& operator<<(std::ostream& os, Vector3 v);
// GoogleTest printer: full precision, so failures of approximate comparisons are readable.
void PrintTo(Vector3 v, std::ostream* os);

} // namespace pelto
