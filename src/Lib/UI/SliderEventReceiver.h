#pragma once

#include "Engine/Core/Behaviour.h"

#include <string>

namespace pelto {

// A slider's feedback: its effect on every change of the value (each step of a drag). Must sit on the
// slider's object.
class SliderEventReceiver : public Behaviour {
public:
    std::string onClickPlaySEFilename;

    void Awake() override;
    void OnValueChanged(float value);
};

} // namespace pelto
