#include "Engine/UI/Slider.h"

#include <algorithm>
#include <cmath>

namespace pelto {

void Slider::SetValue(float v) {
    if (!std::isnan(v)) {
        value_ = std::clamp(v, min_, max_);
    }
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) {
        return;
    }
    min_ = v;
    max_ = std::max(max_, v);
    value_ = std::clamp(value_, min_, max_);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) {
        return;
    }
    max_ = v;
    min_ = std::min(min_, v);
    value_ = std::clamp(value_, min_, max_);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

} // namespace pelto
