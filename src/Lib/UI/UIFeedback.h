#pragma once

#include "Lib/Device/VibrationType.h"

#include <string>

namespace pelto {

// What the event receivers share: an effect or a voice by bare name, and a vibration.
struct UIFeedback {
    static constexpr const char* SEPath = "Sounds/SE/";
    static constexpr const char* VoicePath = "Sounds/VOICE/";

    // Nothing for an empty name; a name with no clip plays nothing.
    static void PlaySE(const std::string& name);
    static void PlayVoice(const std::string& name);
    // Nothing for None.
    static void Vibrate(VibrationType type);
};

} // namespace pelto
