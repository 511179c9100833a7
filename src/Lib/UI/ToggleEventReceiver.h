#pragma once

#include "Engine/Core/Behaviour.h"
#include "Lib/Device/VibrationType.h"

#include <string>

namespace pelto {

// A toggle's feedback: switched on, it plays its effect and vibrates; switched off it is silent. Must
// sit on the toggle's object.
class ToggleEventReceiver : public Behaviour {
public:
    std::string onClickPlaySEFilename;
    VibrationType vibrationType = VibrationType::None;

    void Awake() override;
    void OnValueChanged(bool isOn);
};

} // namespace pelto
