/*
 * Turns the object by adding a growing angle to the rotation it had at the call.
 */
#include "Lib/UI/RotateToZ.h"

#include "Engine/Core/Transform.h"
#include "Lib/Extensions/ActionExtensions.h"

namespace pelto {

void RotateToZ::ChangeRotation(float angle, float interval, EasingType easingType) {
    ChangeRotation(angle, interval, ActionExtensions::EmptyAction(), easingType);
}

void RotateToZ::ChangeRotation(float angle, float interval, Action callback, EasingType easingType) {
    fromQuaternion = transform().rotation();
    targetAngle = angle;
    Begin(
        [this](float p) {
            // Each step starts again from the stored rotation, so rounding does not pile up. The
            // angle itself is scaled, so 720 makes two full turns and is at 360 when p is 0.5.
            transform().SetRotation(fromQuaternion *
                                    Quaternion::AngleAxis(p * targetAngle, Vector3::Forward()));
        },
        interval, std::move(callback), easingType);
}

} // namespace pelto
