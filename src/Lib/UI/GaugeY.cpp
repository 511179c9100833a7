#include "Lib/UI/GaugeY.h"

#include "Engine/Core/SceneObject.h"

#include <algorithm>

namespace pelto {

void GaugeY::Learn() {
    if (gaugeSize < 0 && gauge.Get()) {
        gaugeSize = gauge->sizeDelta.y;
        localPosition = gauge->transform().localPosition();
    }
}

void GaugeY::Initialize(float p) {
    Learn();
    GaugeParent::Initialize(p);
}

void GaugeY::UpdateGauge(float p) {
    Learn();
    percentage = p;
    if (RectTransform* bar = gauge.Get()) {
        // Capped at full only: a negative fraction draws a negative height.
        bar->sizeDelta.y = gaugeSize * std::min(1.0f, p);
        bar->transform().SetLocalPosition(localPosition);
    }
}

} // namespace pelto
