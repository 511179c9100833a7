#include "Engine/Physics/HingeJoint.h"

#include <cmath>
#include <numbers>

namespace pelto {

float HingeJoint::angle() const {
    // The twist about the frame's first axis, which is `axis`.
    const Quaternion q = RelativeRotation();
    float a = 2 * std::atan2(q.x, q.w) * 180 / std::numbers::pi_v<float>;
    if (a > 180) {
        a -= 360;
    } else if (a <= -180) {
        a += 360;
    }
    return a;
}

} // namespace pelto
