/*
 * Splits the turn from Joint::RelativeRotation() into a twist about the frame's first axis and a
 * swing of that axis, both in degrees.
 */
#include "Engine/Physics/CharacterJoint.h"

#include <cmath>
#include <numbers>

namespace pelto {

namespace {

constexpr float kDegrees = 180 / std::numbers::pi_v<float>;

// One turn is enough, since twice an atan2 result stays within 360 either way: 270 becomes -90.
float Wrap(float degrees) {
    if (degrees > 180) {
        return degrees - 360;
    }
    if (degrees <= -180) {
        return degrees + 360;
    }
    return degrees;
}

} // namespace

Vector3 CharacterJoint::secondaryAxis() const {
    return swingAxis;
}

float CharacterJoint::twistAngle() const {
    // The relative turn splits into a swing of the first axis and a twist about it (q = swing * twist).
    const Quaternion q = RelativeRotation();
    return Wrap(2 * std::atan2(q.x, q.w) * kDegrees);
}

Vector2 CharacterJoint::swingAngles() const {
    Quaternion q = RelativeRotation();
    // q and -q are the same turn; w >= 0 picks the shorter one.
    if (q.w < 0) {
        q = Quaternion(-q.x, -q.y, -q.z, -q.w);
    }
    const float n = std::sqrt(q.x * q.x + q.w * q.w);
    // Here the axis has swung half a turn, and dividing by n would blow up.
    if (n < 1e-6f) {
        return Vector2(0, 180);
    }
    const Quaternion twist(q.x / n, 0, 0, q.w / n);
    const Quaternion swing = q * Quaternion::Inverse(twist);
    const float s = std::sqrt(swing.y * swing.y + swing.z * swing.z);
    if (s < 1e-7f) {
        return Vector2(0, 0);
    }
    const float angle = 2 * std::atan2(s, swing.w) * kDegrees;
    return Vector2(angle * swing.y / s, angle * swing.z / s);
}

} // namespace pelto
