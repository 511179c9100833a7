#pragma once

#include "Engine/Core/Behaviour.h"
#include "Lib/UI/EasingType.h"

#include <functional>

namespace pelto {

// Base of the small self-driven animations: a progress from 0 to 1 advanced by the scaled frame time
// each frame, applied through `update` (eased when asked), then `callback` once. The first value
// applied is one frame's progress, the last exactly 1. Idle while `lerp` is 1.
class SomethingTo : public Behaviour {
public:
    using Action = std::function<void()>;
    using Act = std::function<void(float)>;

    float lerp = 1;
    float speed = 1;
    Act update;
    Action callback;

    SomethingTo();

    // Starts over, replacing a running animation without its callback. An interval of 0 completes
    // on the next frame.
    void Begin(Act update, float interval, Action callback, EasingType easingType);
    void SetUpdate(Act update, EasingType easingType);
    // Ends at once where it is: neither the update nor the callback is called.
    void Stop() { lerp = 1; }

    void Update() override;
};

} // namespace pelto
