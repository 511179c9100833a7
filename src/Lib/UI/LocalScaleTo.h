/*
 * A scale animation that keeps only its two ends and leaves progress, easing and the callback to
 * SomethingTo.
 */
#pragma once

#include "Engine/Math/Vector3.h"
#include "Lib/UI/SomethingTo.h"

namespace pelto {

// Grows or shrinks its object's local scale to a target over a time.
class LocalScaleTo : public SomethingTo {
public:
    // The ends of the latest run; each ChangeLocalScale call overwrites both.
    Vector3 fromLocalScale;
    Vector3 targetLocalScale;

    // Without a `from`, the run starts at the scale the object has when the call is made.
    void ChangeLocalScale(Vector3 target, float interval, EasingType easingType = EasingType::Linear);
    void ChangeLocalScale(Vector3 target, float interval, Action callback,
                          EasingType easingType = EasingType::Linear);
    void ChangeLocalScale(Vector3 from, Vector3 target, float interval,
                          EasingType easingType = EasingType::Linear);
    void ChangeLocalScale(Vector3 from, Vector3 target, float interval, Action callback,
                          EasingType easingType = EasingType::Linear);
};

} // namespace pelto
