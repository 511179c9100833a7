#include "App/Scenes/SliderGauge.h"

#include "Engine/UI/Slider.h"
#include "Lib/UI/GaugeParent.h"

namespace pelto {

void SliderGauge::LateUpdate() {
    const Slider* s = slider.Get();
    GaugeParent* g = gauge.Get();
    if (!s || !g) {
        return;
    }
    const float value = s->normalizedValue();
    if (!shown_) {
        shown_ = true;
        last_ = value;
        g->Initialize(value);
    } else if (value != last_ && !g->gaugeRoutine.IsRunning()) {
        // A value that moves every frame is caught up with fade by fade, not restarted each frame
        // (which would never get under way).
        last_ = value;
        g->GaugeAnimation(value, duration);
    }
}

} // namespace pelto
