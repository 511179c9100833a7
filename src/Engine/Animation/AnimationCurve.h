#pragma once

#include "Engine/Animation/Keyframe.h"

#include <vector>

namespace pelto {

// A value over time made of keys joined by cubic Hermite segments; before the first key and after
// the last one it holds their values.
class AnimationCurve {
public:
    // Sorted by time. Edit through AddKey, or keep the order when changing it directly.
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    // The keys are sorted by time (stably, so keys given at one time keep their order). Key times
    // must be finite (std::invalid_argument otherwise), here and in AddKey.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Inserts the key in time order and returns its index; -1 (curve unchanged) when a key already
    // sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value);

    // 0 without keys; the key's value everywhere with one key.
    float Evaluate(float time) const;

    // Ease in and out between two points: flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
};

} // namespace pelto
