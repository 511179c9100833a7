/*
 * Supplies two shared easing curves and scans a curve's keys for extremes. The scans read key
 * values only, so an overshoot between keys goes unnoticed.
 */
#include "Lib/Extensions/AnimationCurveExtensions.h"

#include <algorithm>
#include <limits>

namespace pelto {

const AnimationCurve& AnimationCurveExtensions::Smooth01() {
    static const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    return curve;
}

const AnimationCurve& AnimationCurveExtensions::Smooth10() {
    static const AnimationCurve curve = AnimationCurve::EaseInOut(0, 1, 1, 0);
    return curve;
}

float AnimationCurveExtensions::GetMax(const AnimationCurve& ac) {
    // Keys of -3 and -1 therefore give 0, not -1.
    float max = 0;
    for (const Keyframe& key : ac.keys) {
        max = std::max(max, key.value);
    }
    return max;
}

float AnimationCurveExtensions::GetMin(const AnimationCurve& ac) {
    float min = std::numeric_limits<float>::max();
    for (const Keyframe& key : ac.keys) {
        min = std::min(min, key.value);
    }
    return min;
}

} // namespace pelto
