#pragma once

#include <ostream>

namespace pelto {

// Two 32-bit floats; comparisons are approximate, as the game expects.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    // Throws std::out_of_range for an index other than 0 or 1.
    float& operator[](int i);
    float operator[](int i) const;

    float Magnitude() const;
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A vector of length <= 1e-5 normalises to zero.
    Vector2 Normalized() const;

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Left() { return {-1, 0}; }
    static constexpr Vector2 Right() { return {1, 0}; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    // t clamped to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(Vector2 a, Vector2 b);
    static Vector2 Max(Vector2 a, Vector2 b);
    // Unsigned degrees in [0, 180]; 0 if either vector is ~zero.
    static float Angle(Vector2 from, Vector2 to);
    // Degrees in [-180, 180], counter-clockwise positive.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta);

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float f) {
        x *= f;
        y *= f;
        return *this;
    }
    constexpr Vector2& operator/=(float f) {
        x /= f;
        y /= f;
        return *this;
    }
};

// No Vector2 * Vector2: with the implicit Vector3 -> Vector2 conversion it would silently drop z. Use Scale.
constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(Vector2 v, float f) {
    return {v.x * f, v.y * f};
}
constexpr Vector2 operator*(float f, Vector2 v) {
    return {v.x * f, v.y * f};
}
constexpr Vector2 operator/(Vector2 v, float f) {
    return {v.x / f, v.y / f};
}
// Equal when the squared distance is below 1e-10.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return (a - b).SqrMagnitude() < 9.99999944e-11f;
}
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

// "(1.00, 2.00)"
std::ostream& operator<<(std::ostream& os, Vector2 v);
// GoogleTest printer: full precision, so failures of approximate comparisons are readable.
void PrintTo(Vector2 v, std::ostream* os);

} // namespace pelto
