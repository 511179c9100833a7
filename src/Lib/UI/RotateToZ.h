#pragma once

#include "Engine/Math/Quaternion.h"
#include "Lib/UI/SomethingTo.h"

namespace pelto {

// Turns its object about its own forward (z) axis by an angle in degrees over a time, from the world
// rotation it has when the turn starts.
class RotateToZ : public SomethingTo {
public:
    Quaternion fromQuaternion = Quaternion::Identity();
    float targetAngle = 0;

    void ChangeRotation(float targetAngle, float interval, EasingType easingType = EasingType::Linear);
    void ChangeRotation(float targetAngle, float interval, Action callback,
                        EasingType easingType = EasingType::Linear);
};

} // namespace pelto
