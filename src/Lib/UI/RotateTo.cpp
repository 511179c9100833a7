/*
 * Turns the object by blending from the rotation it has at the call towards the target. The
 * overload without a callback passes an empty action, since Begin throws on a null one.
 */
#include "Lib/UI/RotateTo.h"

#include "Engine/Core/Transform.h"
#include "Lib/Extensions/ActionExtensions.h"

namespace pelto {

void RotateTo::ChangeRotation(Quaternion target, float interval, EasingType easingType) {
    ChangeRotation(target, interval, ActionExtensions::EmptyAction(), easingType);
}

void RotateTo::ChangeRotation(Quaternion target, float interval, Action callback, EasingType easingType) {
    fromQuaternion = transform().rotation();
    targetQuaternion = target;
    Begin([this](float p) { transform().SetRotation(Quaternion::Lerp(fromQuaternion, targetQuaternion, p)); },
          interval, std::move(callback), easingType);
}

} // namespace pelto
