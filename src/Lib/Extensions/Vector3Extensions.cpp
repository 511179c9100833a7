/*
 * Compares, rounds, rotates and measures 3D vectors without keeping any state. Rotations in
 * degrees convert and go through the radian versions, one per axis, and Rotate chains the three.
 * Headings drop the height, turn into (x, z) pairs and leave the angle itself to
 * Vector2Extensions::TargetAngle. The cone functions instead turn the vector with quaternions, by
 * angles drawn from the engine's random source.
 */
#include "Lib/Extensions/Vector3Extensions.h"

#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Math/Quaternion.h"
#include "Lib/Extensions/Vector2Extensions.h"

#include <cmath>

namespace pelto {

namespace {

// Corrects std::round only on an exact half that landed on an odd number, by stepping one back
// towards zero: 2.5 rounds to 3 and becomes 2, while 3.5 rounds to 4 and stays.
float RoundHalfToEven(float f) {
    float r = std::round(f); // halves away from zero
    if (std::fabs(r - f) == 0.5f && std::fmod(r, 2.0f) != 0.0f) {
        r -= std::copysign(1.0f, f);
    }
    // Keep the sign of the input so that -0.5 gives -0.
    return std::copysign(r, f);
}

float ZeroIfNaN(float f) {
    return std::isnan(f) ? 0.0f : f;
}

float Square(float f) {
    return f * f;
}

} // namespace

// The squared length orders vectors as the length does, so no root is needed. A NaN in either
// vector makes the comparison false and returns v2.
Vector3 Vector3Extensions::Min(Vector3 v1, Vector3 v2) {
    return MagnitudeNotSqrt(v1) < MagnitudeNotSqrt(v2) ? v1 : v2;
}

Vector3 Vector3Extensions::Max(Vector3 v1, Vector3 v2) {
    return MagnitudeNotSqrt(v1) > MagnitudeNotSqrt(v2) ? v1 : v2;
}

Vector3 Vector3Extensions::Round(Vector3 v1, Vector3 v2) {
    const Vector3 sum = v1 + v2;
    return {RoundHalfToEven(sum.x), RoundHalfToEven(sum.y), RoundHalfToEven(sum.z)};
}

Vector3 Vector3Extensions::FixIfNaN(Vector3 v) {
    return {ZeroIfNaN(v.x), ZeroIfNaN(v.y), ZeroIfNaN(v.z)};
}

bool Vector3Extensions::NearCheckX(Vector3 v1, Vector3 v2, float max) {
    return Square(v2.x - v1.x) <= max * max;
}

bool Vector3Extensions::NearCheckY(Vector3 v1, Vector3 v2, float max) {
    return Square(v2.y - v1.y) <= max * max;
}

bool Vector3Extensions::NearCheckZ(Vector3 v1, Vector3 v2, float max) {
    return Square(v2.z - v1.z) <= max * max;
}

bool Vector3Extensions::NearCheck(Vector3 v1, Vector3 v2, float max) {
    return MagnitudeNotSqrt(v2 - v1) <= max * max;
}

// Both ends are inclusive: an offset of (3, 4, 0) has square 25 and passes for min 2, max 5.
// Because min is squared too, -1 excludes distances below 1 rather than lifting the lower limit.
bool Vector3Extensions::NearCheck(Vector3 v1, Vector3 v2, float min, float max) {
    const float sqrDistance = MagnitudeNotSqrt(v2 - v1);
    return min * min <= sqrDistance && sqrDistance <= max * max;
}

Vector3 Vector3Extensions::RotateXRad(Vector3 v, float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return {v.x, v.y * c - v.z * s, v.z * c + v.y * s};
}

// A positive angle turns +z towards +x, so (0, 0, 1) by 90 degrees gives (1, 0, 0). This is the
// same direction in which the XZ headings count as positive.
Vector3 Vector3Extensions::RotateYRad(Vector3 v, float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

Vector3 Vector3Extensions::RotateZRad(Vector3 v, float rad) {
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return {v.x * c - v.y * s, v.y * c + v.x * s, v.z};
}

Vector3 Vector3Extensions::RotateXDeg(Vector3 v, float deg) {
    return RotateXRad(v, deg * Mathf::Deg2Rad);
}

Vector3 Vector3Extensions::RotateYDeg(Vector3 v, float deg) {
    return RotateYRad(v, deg * Mathf::Deg2Rad);
}

Vector3 Vector3Extensions::RotateZDeg(Vector3 v, float deg) {
    return RotateZRad(v, deg * Mathf::Deg2Rad);
}

// The innermost call runs first, and the order matters: (1, 0, 0) with angles (0, 90, 90) becomes
// (0, 1, 0) by z, which y leaves alone; y first would end at (0, 0, -1).
Vector3 Vector3Extensions::Rotate(Vector3 v, Vector3 eulerAngles) {
    return RotateYDeg(RotateXDeg(RotateZDeg(v, eulerAngles.z), eulerAngles.x), eulerAngles.y);
}

float Vector3Extensions::ForwardToTargetPositionXZAngle(Vector3 position, Vector3 forward,
                                                        Vector3 targetPosition) {
    return ForwardToTargetPositionXZAngle(position, ToVector2XZ(forward), targetPosition);
}

// Height plays no part, so a target straight above or below the position has a zero offset on the
// plane and yields 0.
float Vector3Extensions::ForwardToTargetPositionXZAngle(Vector3 position, Vector2 forward,
                                                        Vector3 targetPosition) {
    return Vector2Extensions::TargetAngle(forward, ToVector2XZ(targetPosition - position));
}

float Vector3Extensions::ForwardToVectorXZAngle(Vector3 forward, Vector3 vector) {
    return ForwardToVectorXZAngle(ToVector2XZ(forward), vector);
}

float Vector3Extensions::ForwardToVectorXZAngle(Vector2 forward, Vector3 vector) {
    return Vector2Extensions::TargetAngle(forward, ToVector2XZ(vector));
}

// For a v along forward, the tilt sets how far the result leans from the axis and the spin sets to
// which side. The tilt must come first, since spinning an untilted v about its own axis would
// change nothing.
Vector3 Vector3Extensions::RandomInsideCone(Vector3 v, Vector3 up, Vector3 forward, float conicAngle) {
    const float spin = Random::Range(0.0f, 360.0f);
    const float tilt = Random::Range(0.0f, conicAngle);
    const Vector3 tilted = Quaternion::AngleAxis(tilt, up) * v;
    return Quaternion::AngleAxis(spin, forward) * tilted;
}

Vector3 Vector3Extensions::RandomInsideCone(Vector3 v, const Transform& node, float conicAngle) {
    return RandomInsideCone(v, node.up(), node.forward(), conicAngle);
}

} // namespace pelto
