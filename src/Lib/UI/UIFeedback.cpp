/*
 * Turns a bare sound name into a path, loads the clip and plays it through the sound manager, and
 * hands vibrations to theirs. Where a manager has no instance, the call does nothing.
 */
#include "Lib/UI/UIFeedback.h"

#include "Lib/Device/VibrationManager.h"
#include "Lib/Sound/SoundManager.h"

namespace pelto {

void UIFeedback::PlaySE(const std::string& name) {
    if (name.empty()) {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        // The folder goes in front here, so "se_block" is loaded as "Sounds/SE/se_block".
        sound->PlaySE(sound->LoadAudioClip(SEPath + name, SoundType::SE), 0, 1.0f, 1.0f);
    }
}

void UIFeedback::PlayVoice(const std::string& name) {
    if (name.empty()) {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayVoice(sound->LoadAudioClip(VoicePath + name, SoundType::Voice), 0, 1.0f, 1.0f);
    }
}

void UIFeedback::Vibrate(VibrationType type) {
    if (type == VibrationType::None) {
        return;
    }
    if (VibrationManager* vibration = VibrationManager::Instance()) {
        vibration->PlayVibration(type);
    }
}

} // namespace pelto
