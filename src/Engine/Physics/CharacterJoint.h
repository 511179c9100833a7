#pragma once

#include "Engine/Math/Vector2.h"
#include "Engine/Physics/Joint.h"

namespace pelto {

// A ball joint for shoulders, hips and necks: the body twists about `axis` within [lowTwistLimit,
// highTwistLimit] and swings that axis within a cone whose half-angles are swing1Limit about
// `swingAxis` and swing2Limit about the third axis (axis x swingAxis). Degrees, from the rest pose.
class CharacterJoint : public Joint {
public:
    Vector3 swingAxis = Vector3::Up();
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;
    float swing2Limit = 40;

    // The current twist about `axis` from the rest pose, degrees in (-180, 180].
    float twistAngle() const;
    // The current swing, split into its turn about `swingAxis` (x) and about the third axis (y),
    // degrees: it lies within the cone while (x / swing1Limit)^2 + (y / swing2Limit)^2 <= 1.
    Vector2 swingAngles() const;

protected:
    Vector3 secondaryAxis() const override;
};

} // namespace pelto
