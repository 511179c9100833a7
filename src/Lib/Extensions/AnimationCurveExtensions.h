#pragma once

#include "Engine/Animation/AnimationCurve.h"

namespace pelto {

struct AnimationCurveExtensions {
    // Ease in and out from (0, 0) to (1, 1): 3t² - 2t³ on [0, 1], held at its ends outside. Built once.
    static const AnimationCurve& Smooth01();
    // The same from (0, 1) to (1, 0).
    static const AnimationCurve& Smooth10();

    // Largest key value, never below 0 (0 without keys).
    static float GetMax(const AnimationCurve& ac);
    // Smallest key value, at most the largest float (which is what a curve without keys gives).
    static float GetMin(const AnimationCurve& ac);
};

} // namespace pelto
