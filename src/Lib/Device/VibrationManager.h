#pragma once

#include "Lib/Device/VibrationType.h"
#include "Lib/Extensions/SceneSingleton.h"

namespace pelto {

// The scene's switch for device vibration: every vibration of the game passes here and reaches the
// native bridge only while the player has vibration on. The choice lives in the settings file.
class VibrationManager : public SceneSingleton<VibrationManager> {
public:
    bool isEnable = true;

    bool IsEnable() const { return isEnable; }
    // Stored first, so the switch never claims a choice that did not reach the file.
    void SaveEnable(bool enable);

    void PlayVibrationOnce();
    void PlayVibrationOnceStrong();
    void PlayVibrationOnceWeak();
    void PlayVibrationDoubleStrong();
    void PlayVibrationDoubleWeak();
    void PlayVibrationTriple();
    void PlayVibration(VibrationType type);

    void Awake() override;
};

} // namespace pelto
