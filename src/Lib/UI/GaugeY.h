#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector3.h"
#include "Engine/UI/RectTransform.h"
#include "Lib/UI/GaugeParent.h"

namespace pelto {

// A bar whose height stands for the fraction: its full height (and its place) are learned the first
// time it is drawn, and a fraction draws that share of it.
class GaugeY : public GaugeParent {
public:
    Ref<RectTransform> gauge;
    float gaugeSize = -1;
    Vector3 localPosition;

    float GaugeSize() const { return gaugeSize; }

    void Initialize(float percentage) override;
    void UpdateGauge(float percentage) override;

private:
    void Learn();
};

} // namespace pelto
