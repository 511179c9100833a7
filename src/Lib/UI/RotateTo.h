#pragma once

#include "Engine/Math/Quaternion.h"
#include "Lib/UI/SomethingTo.h"

namespace pelto {

// Turns its object's world rotation from where it stands to a target over a time (normalised linear
// interpolation).
class RotateTo : public SomethingTo {
public:
    Quaternion fromQuaternion = Quaternion::Identity();
    Quaternion targetQuaternion = Quaternion::Identity();

    void ChangeRotation(Quaternion target, float interval, EasingType easingType = EasingType::Linear);
    void ChangeRotation(Quaternion target, float interval, Action callback,
                        EasingType easingType = EasingType::Linear);
};

} // namespace pelto
