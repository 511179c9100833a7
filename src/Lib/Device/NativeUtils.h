#pragma once

#include "Lib/Device/VibrationType.h"

#include <cstdint>
#include <string>

namespace pelto {

// Every call the game makes into the Android side, through the current Java bridge. Each call takes
// its Java references when it starts and releases them when it ends, also when it throws; nothing is
// cached between calls. Failures of the Java side reach the caller as JavaException. Main thread only.
class NativeUtils {
public:
    // The game's activity class (the running activity is one; the share component makes its own).
    static constexpr const char* PeltoPlayerActivityClass = "org.pelto.game.PeltoPlayerActivity";
    static constexpr const char* BuildVersionClass = "android.os.Build$VERSION";
    static constexpr const char* VibrationEffectClass = "android.os.VibrationEffect";

    // Effect of each vibration kind: a predefined effect's field name in VibrationEffectClass, or the
    // one-shot marker, which is only compared and never read from Java.
    static inline const std::string vEffectOneShot = "EFFECT_DEFAULT_AMPLITUDE";
    static inline const std::string vEffectClick = "EFFECT_CLICK";
    static inline const std::string vEffectDClick = "EFFECT_DOUBLE_CLICK";
    static inline const std::string vEffectHClick = "EFFECT_HEAVY_CLICK";
    static inline const std::string vEffectTick = "EFFECT_TICK";

    static int androidOSVersion();
    // The same, and writes it to the debug log.
    static int getAndroidApiLevel();

    // Display sizes from the activity, truncated toward zero. A size that is not a finite number in
    // the int range throws JavaException instead of turning into garbage.
    static int getHeight();
    static int getWidth();
    static int getPointHeight();
    static int getPointWidth();

    static void forceOrientationLandscape();
    static void forceOrientationPortrait();

    // Whole seconds since the device booted.
    static int64_t systemClockTime();

    static void _VibrationAndroid(const std::string& effectType, int64_t msec);
    // None and values outside the enum do nothing.
    static void PlayVibration(VibrationType type);
    static void PlayVibrationOnce();
    static void PlayVibrationOnceStrong();
    static void PlayVibrationOnceWeak();
    static void PlayVibrationDoubleStrong();
    // Single one-shot vibrations, not patterns.
    static void PlayVibrationDoubleWeak();
    static void PlayVibrationTriple();
    // The device's default vibration, without the bridge.
    static void _Vibration();

    // Without effect on Android.
    static bool enableReviewWindow();
    static void reviewWindow(const std::string& appid);
    static void InitNotification();
    static void RegisterNotification();
    static void CancelAllNotifications();
    static void ScheduleNotification(int triggerInSeconds, const std::string& title,
                                     const std::string& message, int id);
    static void ShowAlert(const std::string& title, const std::string& message);
};

} // namespace pelto
