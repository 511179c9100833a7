/*
 * Numbers the vibration patterns that VibrationManager::PlayVibration takes, with None as zero.
 */
#pragma once

namespace pelto {

enum class VibrationType : int {
    None = 0,
    Once = 1,
    OnceStrong = 2,
    OnceWeak = 3,
    DoubleStrong = 4,
    DoubleWeak = 5,
    Triple = 6,
};

} // namespace pelto
