/*
 * Animates the object's local scale along a straight line between two vectors. The shorter
 * overloads fill in the present scale as the start, an empty callback, or both, and end in the
 * last one, which stores the two ends and gives SomethingTo the step to run.
 */
#include "Lib/UI/LocalScaleTo.h"

#include "Engine/Core/Transform.h"
#include "Lib/Extensions/ActionExtensions.h"

namespace pelto {

void LocalScaleTo::ChangeLocalScale(Vector3 target, float interval, EasingType easingType) {
    // An empty action stands in for the callback, since Begin throws on a null one.
    ChangeLocalScale(transform().localScale(), target, interval, ActionExtensions::EmptyAction(), easingType);
}

void LocalScaleTo::ChangeLocalScale(Vector3 target, float interval, Action callback, EasingType easingType) {
    ChangeLocalScale(transform().localScale(), target, interval, std::move(callback), easingType);
}

void LocalScaleTo::ChangeLocalScale(Vector3 from, Vector3 target, float interval, EasingType easingType) {
    ChangeLocalScale(from, target, interval, ActionExtensions::EmptyAction(), easingType);
}

void LocalScaleTo::ChangeLocalScale(Vector3 from, Vector3 target, float interval, Action callback,
                                    EasingType easingType) {
    fromLocalScale = from;
    targetLocalScale = target;
    Begin(
        [this](float p) {
            // Both ends are read from the fields at each step, so writing to them mid-run changes
            // the path. From 1 to 3, p 0.25 gives 1.5.
            transform().SetLocalScale(fromLocalScale + (targetLocalScale - fromLocalScale) * p);
        },
        interval, std::move(callback), easingType);
}

} // namespace pelto
