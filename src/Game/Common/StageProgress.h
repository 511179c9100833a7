#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class Slider;
class Text;

// The in-run display: the stage number and how far along the course the ball is.
class StageProgress : public Behaviour {
public:
    Ref<Text> currentText;
    Ref<Slider> progressSlider;

    // Shows the stage number and an empty bar.
    void Initialize(int stage);
    // The bar's own range clamps the value.
    void UpdateProgress(float progress);
};

} // namespace pelto
