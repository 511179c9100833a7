#pragma once

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Particles/ParticleSystemCurveMode.h"

namespace pelto {

// A particle setting that is a constant, a curve over the system's duration, or a random pick
// between two constants or two curves. The curve multiplier scales the curve modes.
class MinMaxCurve {
public:
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0;
    float constantMin = 0;
    float constantMax = 0;
    AnimationCurve curve;
    AnimationCurve curveMin;
    AnimationCurve curveMax;
    float curveMultiplier = 1;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value) {}
    MinMaxCurve(float min, float max)
        : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    MinMaxCurve(float multiplier, AnimationCurve c)
        : mode(ParticleSystemCurveMode::Curve), curve(std::move(c)), curveMultiplier(multiplier) {}
    MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
        : mode(ParticleSystemCurveMode::TwoCurves), curveMin(std::move(min)), curveMax(std::move(max)),
          curveMultiplier(multiplier) {}

    // The value at `time` (0 to 1 over the system's duration), `lerp` (0 to 1) choosing between the
    // two ends of the random modes.
    float Evaluate(float time, float lerp = 1) const;
};

} // namespace pelto
