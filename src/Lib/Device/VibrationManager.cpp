/*
 * Puts one stored on/off setting in front of the native vibration calls. Awake loads it into
 * isEnable, SaveEnable changes it, and the play methods check it on each call, so a change applies
 * from the next vibration. While it is off, they return without calling NativeUtils.
 */
#include "Lib/Device/VibrationManager.h"

#include "Engine/Core/Log.h"
#include "Lib/Data/Const.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Device/NativeUtils.h"

#include <exception>

namespace pelto {

void VibrationManager::Awake() {
    if (CheckInstance()) {
        return;
    }
    // A stored value of the wrong kind falls back like a missing one, as the sound settings do.
    try {
        // A setting that was never saved counts as on.
        isEnable = PeltoStorageManager::LoadOrDefault<bool>(PeltoStorageFilename::Settings_Data,
                                                            Const::VibrationTag, true);
    } catch (const std::exception& e) {
        Log::Warningf("VibrationManager: the setting \"{}\" could not be read, using the default: {}",
                      Const::VibrationTag, e.what());
        isEnable = true;
    }
}

void VibrationManager::SaveEnable(bool enable) {
    // Stored first: if saving throws, isEnable keeps its old value and the running game does not
    // adopt a setting that was not saved.
    PeltoStorageManager::Save<bool>(PeltoStorageFilename::Settings_Data, Const::VibrationTag, enable);
    isEnable = enable;
}

void VibrationManager::PlayVibrationOnce() {
    if (isEnable) {
        NativeUtils::PlayVibrationOnce();
    }
}

void VibrationManager::PlayVibrationOnceStrong() {
    if (isEnable) {
        NativeUtils::PlayVibrationOnceStrong();
    }
}

void VibrationManager::PlayVibrationOnceWeak() {
    if (isEnable) {
        NativeUtils::PlayVibrationOnceWeak();
    }
}

void VibrationManager::PlayVibrationDoubleStrong() {
    if (isEnable) {
        NativeUtils::PlayVibrationDoubleStrong();
    }
}

void VibrationManager::PlayVibrationDoubleWeak() {
    if (isEnable) {
        NativeUtils::PlayVibrationDoubleWeak();
    }
}

void VibrationManager::PlayVibrationTriple() {
    if (isEnable) {
        NativeUtils::PlayVibrationTriple();
    }
}

// For callers that hold the pattern as a value; the same setting applies as in the named methods.
void VibrationManager::PlayVibration(VibrationType type) {
    if (isEnable) {
        NativeUtils::PlayVibration(type);
    }
}

} // namespace pelto
