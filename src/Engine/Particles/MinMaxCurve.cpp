/*
 * Computes a setting's value by mode. The random modes blend linearly between their ends:
 * constants 2 and 6 with `lerp` 0.25 give 3. The multiplier scales curve results only, never
 * constants.
 */
#include "Engine/Particles/MinMaxCurve.h"

namespace pelto {

float MinMaxCurve::Evaluate(float time, float lerp) const {
    switch (mode) {
    case ParticleSystemCurveMode::Constant:
        return constant;
    case ParticleSystemCurveMode::TwoConstants:
        return constantMin + (constantMax - constantMin) * lerp;
    case ParticleSystemCurveMode::Curve:
        return curve.Evaluate(time) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves: {
        const float lo = curveMin.Evaluate(time);
        return (lo + (curveMax.Evaluate(time) - lo) * lerp) * curveMultiplier;
    }
    }
    return constant;
}

} // namespace pelto
