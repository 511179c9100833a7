#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// A bar filled from minValue to maxValue. The value always lies within the range: setting one outside
// clamps it, and narrowing the range pulls it in. A value that is not a number is ignored.
class Slider : public Behaviour {
public:
    float value() const { return value_; }
    void SetValue(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // A minimum above the maximum moves the maximum up to it, and the other way round.
    void SetMinValue(float v);
    void SetMaxValue(float v);

    // How full the bar is, 0 to 1 (0 for an empty range).
    float normalizedValue() const;

private:
    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
};

} // namespace pelto
