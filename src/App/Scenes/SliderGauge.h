#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class GaugeParent;
class Slider;

// Shows a display slider's value on a gauge that eases to each new value over `duration` seconds, so
// a bar the game sets in steps fills smoothly; a value that keeps moving is followed fade by fade.
// The first value is drawn at once.
class SliderGauge : public Behaviour {
public:
    Ref<Slider> slider;
    Ref<GaugeParent> gauge;
    float duration = 0.25f;

    void LateUpdate() override;

private:
    bool shown_ = false;
    float last_ = 0;
};

} // namespace pelto
