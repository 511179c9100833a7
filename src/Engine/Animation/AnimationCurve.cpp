/*
 * Builds curves from keys in time order and samples them. The constructor and AddKey refuse times
 * that are not finite and keep the order, which Evaluate needs for its binary search. The factory
 * functions go through the constructor with two keys, or with one when both times are equal.
 */
#include "Engine/Animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// Strictly earlier: two keys at one time count as equal, as the standard sort and search require.
bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// A NaN time would break the ordering every lookup relies on.
void RequireFiniteTime(const Keyframe& key) {
    if (!std::isfinite(key.time)) {
        throw std::invalid_argument("AnimationCurve: key time " + std::to_string(key.time) +
                                    " is not finite");
    }
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {
    // The parameter hides the member of the same name and has been moved from, so `this->` is
    // needed to reach the keys.
    for (const Keyframe& key : this->keys) {
        RequireFiniteTime(key);
    }
    std::stable_sort(this->keys.begin(), this->keys.end(), EarlierThan);
}

int AnimationCurve::AddKey(Keyframe key) {
    RequireFiniteTime(key);
    // lower_bound gives the first key not earlier than the new one, so a key at the same time can
    // only be here. With keys at 0, 1 and 2, a new 1 is refused and 1.5 goes before the 2.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierThan);
    if (at != keys.end() && at->time == key.time) {
        return -1;
    }
    return static_cast<int>(std::distance(keys.begin(), keys.insert(at, key)));
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe(time, value));
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0;
    }
    // NaN would fail both end tests below and make the search return end(), which must not be
    // dereferenced.
    if (std::isnan(time)) {
        return time;
    }
    // After the two end tests the time lies strictly between the first and last key, so `next` and
    // the key before it both exist. A single key is fully handled by these tests.
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // First key after `time`; the one before it starts the segment, strictly earlier than it.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    // Keys sharing a time form a jump: with keys at 0, 1, 1 and 2, time 1 starts from the second
    // key at 1, and the span is never zero.
    const Keyframe& k0 = *std::prev(next);
    const Keyframe& k1 = *next;
    // An infinite tangent on either side makes the segment a step that holds the left value until
    // the next key. Without this, infinity times a zero weight would give NaN at the segment's
    // start.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float span = k1.time - k0.time;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per second; over a segment of `span` seconds they scale by it.
    const float m0 = k0.outTangent * span;
    const float m1 = k1.inTangent * span;
    // The cubic Hermite weights. Between values 0 and 10 with flat tangents, s = 0.25 gives 1.5625
    // and s = 0.5 gives 5.
    return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * k1.value +
           (s3 - s2) * m1;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // With no time between the points a single key is made, and `valueEnd` is dropped.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // The test above keeps this from dividing by zero. With equal slopes at both ends the cubic
    // becomes a straight line: from 2 at time 1 to 8 at time 3 the slope is 3, and time 2 gives 5.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

// Evaluate returns `value` at any time but NaN; the two times only place the keys, which counts
// where a clip takes its length from the last key.
AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, value)});
    }
    return AnimationCurve({Keyframe(timeStart, value, 0, 0), Keyframe(timeEnd, value, 0, 0)});
}

} // namespace pelto
