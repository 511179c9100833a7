#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class Image;
class Slider;

// Shows a slider's value as the filled share of a picture, so a rounded bar keeps its round ends at
// any value (stretching a rounded picture to the value would squash them).
class SliderFill : public Behaviour {
public:
    Ref<Slider> slider;
    Ref<Image> image;

    void LateUpdate() override;
};

} // namespace pelto
