#pragma once

#include "Engine/Tween/Ease.h"

namespace pelto {

class EaseFunction {
public:
    // Eased progress for t in [0, 1]. Every ease gives exactly 0 at t = 0 and exactly 1 at t = 1, so a
    // tween lands on its end value; Back and Elastic overshoot in between. t outside [0, 1] is clamped.
    static float Evaluate(Ease ease, float t);
};

} // namespace pelto
