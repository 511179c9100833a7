#pragma once

#include "Engine/Physics/Joint.h"

namespace pelto {

// Lets its body turn only about `axis`, like an elbow or a door. With useLimits the turn stays within
// [minAngle, maxAngle] degrees of the rest pose, a positive angle turning the body about `axis` by
// the usual rule of Quaternion::AngleAxis.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minAngle = 0;
    float maxAngle = 0;

    // The body's turn about `axis` from the rest pose, degrees in (-180, 180].
    float angle() const;
};

} // namespace pelto
