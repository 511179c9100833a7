/*
 * Moves the object by blending two world positions. Overloads without a start read the position at
 * the time of the call, those without a callback pass an empty action because Begin throws on a
 * null one, and all end in the last overload, which stores the ends and starts the run.
 */
#include "Lib/UI/MoveTo.h"

#include "Engine/Core/Transform.h"
#include "Lib/Extensions/ActionExtensions.h"

namespace pelto {

void MoveTo::Awake() {
    initializePosition = transform().position();
}

void MoveTo::Apply(float p) {
    // From x 2 to x 10, p 0.25 gives x 4.
    transform().SetPosition(fromPosition + (targetPosition - fromPosition) * p);
}

void MoveTo::ChangePosition(Vector3 target, float interval, EasingType easingType) {
    ChangePosition(transform().position(), target, interval, ActionExtensions::EmptyAction(), easingType);
}

void MoveTo::ChangePosition(Vector3 from, Vector3 target, float interval, EasingType easingType) {
    ChangePosition(from, target, interval, ActionExtensions::EmptyAction(), easingType);
}

void MoveTo::ChangePosition(Vector3 target, float interval, Action callback, EasingType easingType) {
    ChangePosition(transform().position(), target, interval, std::move(callback), easingType);
}

void MoveTo::ChangePosition(Vector3 from, Vector3 target, float interval, Action callback,
                            EasingType easingType) {
    fromPosition = from;
    targetPosition = target;
    Begin([this](float p) { Apply(p); }, interval, std::move(callback), easingType);
}

} // namespace pelto
