#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Tween/EaseFunction.h"
#include "Engine/Tween/TweenState.h"

#include <cmath>
#include <functional>

namespace pelto {

namespace tween_detail {

// Unclamped, so overshooting eases overshoot; exact at both ends, so a tween lands on its end value.
template <class T>
T Interpolate(const T& a, const T& b, float t) {
    if (t == 0) {
        return a;
    }
    if (t == 1) {
        return b;
    }
    return a + (b - a) * t;
}
inline int Interpolate(const int& a, const int& b, float t) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * t));
}
// Spherical and always the shorter way round.
inline Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) {
    if (t == 0) {
        return a;
    }
    if (t == 1) {
        return b;
    }
    return Quaternion::SlerpUnclamped(a, b, t);
}

template <class T>
T Increment(const T& value, const T& a, const T& b, int times) {
    return value + (b - a) * static_cast<float>(times);
}
inline int Increment(const int& value, const int& a, const int& b, int times) {
    return value + (b - a) * times;
}
// Rotations repeat rather than accumulate.
inline Quaternion Increment(const Quaternion& value, const Quaternion&, const Quaternion&, int) {
    return value;
}

} // namespace tween_detail

// A tween of one value through a getter and a setter.
template <class T>
class ValueTweenState final : public TweenState {
public:
    ValueTweenState(std::function<T()> getter, std::function<void(T)> setter, T endValue)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {}

    // From tweens jump to `from` at once and play back to the value the target has now.
    void MakeFrom(T from) {
        end_ = getter_();
        start_ = from;
        startedUp = true;
        setter_(from);
    }

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

    void Release() override {
        TweenState::Release();
        getter_ = nullptr;
        setter_ = nullptr;
    }

protected:
    void Startup() override { start_ = getter_(); }

    void Render(double seconds, int loopIndex, bool) override {
        float t = duration > 0 ? static_cast<float>(seconds / duration) : 1.0f;
        if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) {
            t = 1 - t;
        }
        T value = tween_detail::Interpolate(start_, end_, EaseFunction::Evaluate(ease, t));
        if (loopType == LoopType::Incremental && loopIndex > 0) {
            value = tween_detail::Increment(value, start_, end_, loopIndex);
        }
        setter_(value);
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
};

} // namespace pelto
