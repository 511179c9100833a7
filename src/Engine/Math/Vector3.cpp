/*
 * Implements the three-float vector's lengths, angles, interpolation, projections and printing.
 * Most results are composed from SqrMagnitude, Dot and Cross, and near-zero lengths are caught
 * before they become divisors. Arguments come by value and results are returned, so no state is
 * shared between calls.
 */
#include "Engine/Math/Vector3.h"

#include "Engine/Math/Mathf.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

namespace pelto {

float& Vector3::operator[](int i) {
    switch (i) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        throw std::out_of_range(fmt::format("Vector3 index {} out of range", i));
    }
}

float Vector3::operator[](int i) const {
    return const_cast<Vector3&>(*this)[i];
}

float Vector3::Magnitude() const {
    return std::sqrt(SqrMagnitude());
}

Vector3 Vector3::Normalized() const {
    float len = Magnitude();
    if (len > 1e-5f) {
        return *this / len;
    }
    return Zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float lenA = a.Magnitude();
    float lenB = b.Magnitude();
    // Without a direction on either side there is no arc to follow.
    if (lenA <= 1e-5f || lenB <= 1e-5f) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 dirA = a / lenA;
    Vector3 dirB = b / lenB;
    float length = Mathf::LerpUnclamped(lenA, lenB, t);
    // Rounding can leave the dot product of two unit vectors slightly outside [-1, 1], which acos
    // cannot take.
    float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    if (cosine > 0.9995f) {
        // Nearly parallel: the arc is a line; interpolate and renormalise.
        return LerpUnclamped(dirA, dirB, t).Normalized() * length;
    }
    float theta = std::acos(cosine);
    // Taking dirA's share out of dirB leaves the perpendicular that spans the plane of the arc
    // together with dirA.
    Vector3 ortho = dirB - dirA * cosine;
    if (ortho.SqrMagnitude() < 1e-10f) {
        // Opposite directions: any perpendicular gives a shortest arc; pick one stably.
        Vector3 helper = std::fabs(dirA.x) < 0.9f ? Right() : Up();
        // The helper is kept well away from dirA's own axis, since the cross product of parallel
        // vectors is zero.
        ortho = Cross(dirA, helper);
    }
    ortho = ortho.Normalized();
    float angle = theta * t;
    // From (1, 0, 0) to (0, 2, 0) at t = 0.5, length is 1.5 and angle 45 degrees, giving about
    // (1.06, 1.06, 0).
    return (dirA * std::cos(angle) + ortho * std::sin(angle)) * length;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Cross(from, to) reverses when the two are swapped, so its side relative to axis gives the
    // sign.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqrLen = onNormal.SqrMagnitude();
    if (sqrLen < Mathf::Epsilon) {
        return Zero();
    }
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0)
    // gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLen);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    // For a zero normal Project returns zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 dir, Vector3 normal) {
    // Takes away the part along normal twice: (1, -1, 0) against Up has dot -1 and becomes (1, 1,
    // 0).
    return dir - normal * (2.0f * Dot(normal, dir));
}

Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float sqrDist = d.SqrMagnitude();
    // A negative maxDelta fails the second test and steps away from the target.
    if (sqrDist == 0.0f || (maxDelta >= 0.0f && sqrDist <= maxDelta * maxDelta)) {
        return target;
    }
    return cur + d / std::sqrt(sqrDist) * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    // Without this, -2 would square to 4 and a vector of length 3 would come out reversed.
    maxLength = std::fmax(maxLength, 0.0f);
    float sqrLen = v.SqrMagnitude();
    if (sqrLen > maxLength * maxLength) {
        return v / std::sqrt(sqrLen) * maxLength;
    }
    return v;
}

std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

void PrintTo(Vector3 v, std::ostream* os) {
    *os << fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

} // namespace pelto
