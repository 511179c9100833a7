#pragma once

#include "Engine/Math/Vector3.h"
#include "Lib/UI/SomethingTo.h"

namespace pelto {

// Moves its object's world position in a straight line to a target over a time.
class MoveTo : public SomethingTo {
public:
    Vector3 fromPosition;
    Vector3 targetPosition;
    // Where the object stood when the component woke.
    Vector3 initializePosition;

    Vector3 InitializePosition() const { return initializePosition; }

    void ChangePosition(Vector3 target, float interval, EasingType easingType = EasingType::Linear);
    void ChangePosition(Vector3 from, Vector3 target, float interval,
                        EasingType easingType = EasingType::Linear);
    void ChangePosition(Vector3 target, float interval, Action callback,
                        EasingType easingType = EasingType::Linear);
    void ChangePosition(Vector3 from, Vector3 target, float interval, Action callback,
                        EasingType easingType = EasingType::Linear);

    void Awake() override;

private:
    void Apply(float p);
};

} // namespace pelto
