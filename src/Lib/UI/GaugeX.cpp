#include "Lib/UI/GaugeX.h"

#include "Engine/Core/SceneObject.h"

#include <algorithm>

namespace pelto {

void GaugeX::Learn() {
    if (gaugeSize < 0 && gauge.Get()) {
        gaugeSize = gauge->sizeDelta.x;
        localPosition = gauge->transform().localPosition();
    }
}

void GaugeX::Initialize(float p) {
    Learn();
    GaugeParent::Initialize(p);
}

void GaugeX::UpdateGauge(float p) {
    // A bar drawn before it was initialised learns its size now rather than draw a negative width.
    Learn();
    percentage = p;
    if (RectTransform* bar = gauge.Get()) {
        bar->sizeDelta.x = gaugeSize * std::clamp(p, 0.0f, 1.0f);
        bar->transform().SetLocalPosition(localPosition);
    }
}

} // namespace pelto
