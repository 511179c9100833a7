#pragma once

#include "Engine/Math/Vector3.h"

#include <ostream>

namespace pelto {

// A rotation. Left-handed sense: a positive angle turns clockwise as seen from the tip of the axis,
// so AngleAxis(90, Up) * Forward == Right. Angles at this API are in degrees.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Rotates about z first, then x, then y: Euler(x, y, z) == qY * qX * qZ.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 degrees);
    // The inverse of Euler, each angle in [0, 360) and x read as within [-90, 90]. At x = +-90 (gimbal
    // lock) z reads as 0 and y carries the whole turn.
    Vector3 EulerAngles() const;

    // Identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // degrees in [0, 360]; axis is unit length, (1, 0, 0) when there is no turn.
    void ToAngleAxis(float& degrees, Vector3& axis) const;

    // The rotation taking Forward to forward's direction with its up as close to up as possible.
    // Zero forward gives identity; forward parallel to up (or zero up) gives the shortest turn from Forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // The shortest turn taking from's direction to to's; identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // A zero quaternion has no inverse and gives identity.
    static Quaternion Inverse(Quaternion q);
    // A zero quaternion gives identity.
    static Quaternion Normalize(Quaternion q);
    Quaternion Normalized() const { return Normalize(*this); }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees, in [0, 180], of the turn from a to b.
    static float Angle(Quaternion a, Quaternion b);

    // Spherical interpolation on the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation on the shorter arc; t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegrees, never past to (a negative value turns away).
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
};

// Applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v (q is expected to be unit length).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// Same rotation, q and -q included.
constexpr bool operator==(Quaternion a, Quaternion b) {
    float d = Quaternion::Dot(a, b);
    return (d < 0 ? -d : d) > 1.0f - 1e-6f;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

// "(0.00000, 0.70711, 0.00000, 0.70711)"
std::ostream& operator<<(std::ostream& os, Quaternion q);
void PrintTo(Quaternion q, std::ostream* os);

} // namespace pelto
