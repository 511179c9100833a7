/*
 * Holds a clip's curves and events and works out its length. Setting a curve searches the list and
 * replaces the match in place, or else appends. Events are inserted in time order, which lets
 * length look at the last one alone.
 */
#include "Engine/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pelto {

void AnimationClip::SetCurve(std::string path, TransformCurveChannel channel, AnimationCurve curve) {
    for (Curve& c : curves_) {
        // A field curve has no channel, and an empty optional never equals a channel, so field
        // curves on the same path are passed over.
        if (c.channel == channel && c.path == path) {
            c.curve = std::move(curve);
            return;
        }
    }
    curves_.push_back({std::move(path), channel, {}, {}, std::move(curve)});
}

void AnimationClip::SetFieldCurve(std::string path, std::string key, FieldResolver resolver,
                                  AnimationCurve curve) {
    for (Curve& c : curves_) {
        if (!c.channel && c.fieldKey == key && c.path == path) {
            c.field = std::move(resolver);
            c.curve = std::move(curve);
            return;
        }
    }
    curves_.push_back({std::move(path), std::nullopt, std::move(key), std::move(resolver), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // A NaN time compares false with every other, which would break the order the search below
    // needs.
    if (!std::isfinite(e.time)) {
        throw std::invalid_argument("animation event \"" + e.functionName + "\" needs a finite time");
    }
    // upper_bound finds the place after events of equal time: with events at 0, 1 and 2, another
    // at 1 goes in just before the 2.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& other) { return t < other.time; });
    events_.insert(at, std::move(e));
}

float AnimationClip::length() const {
    // A set length wins even over later content: after SetLength(1) a key at 2 does not extend the
    // clip.
    if (length_) {
        return *length_;
    }
    float end = 0;
    for (const Curve& c : curves_) {
        if (!c.curve.keys.empty()) {
            // Reading only the last key relies on the curve's keys being sorted. Keys ending at
            // 1.5 and an event at 2 give a length of 2.
            end = std::max(end, c.curve.keys.back().time);
        }
    }
    if (!events_.empty()) {
        end = std::max(end, events_.back().time);
    }
    return end;
}

void AnimationClip::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument("a clip's length must be finite and not negative");
    }
    length_ = seconds;
}

} // namespace pelto
