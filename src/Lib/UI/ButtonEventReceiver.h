#pragma once

#include "Engine/Core/Behaviour.h"
#include "Lib/Device/VibrationType.h"

#include <string>
#include <vector>

namespace pelto {

// A button's feedback: on each click, one of the random effects, one of the random voices and the
// click effect (each only when named), then the vibration. Names are bare clip names in the effect and
// voice folders. Must sit on the button's object.
class ButtonEventReceiver : public Behaviour {
public:
    std::string onClickPlaySEFilename;
    std::vector<std::string> randomPlaySEFilenames;
    std::vector<std::string> randomPlayVoiceFilenames;
    VibrationType vibrationType = VibrationType::None;

    void Awake() override;
    void OnClick();
};

} // namespace pelto
