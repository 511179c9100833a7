/*
 * Forwards the game's device requests to Java: display sizes, orientation, the boot clock and
 * vibration. The size and orientation functions pass a Java method name to a shared helper, which
 * fetches the activity and makes the call. PlayVibration picks one of the named vibrations, and
 * each of those hands an effect name and a duration to _VibrationAndroid, which chooses the Java
 * call by API level. The review, notification and alert functions at the end do nothing.
 */
#include "Lib/Device/NativeUtils.h"

#include "Engine/Core/Log.h"
#include "Engine/Platform/Handheld.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/JavaRef.h"

#include <fmt/format.h>

#include <cmath>

namespace pelto {

namespace {

// The JavaRef owns the activity's reference, so it is released when the caller's local goes out of
// scope, also during an exception.
JavaRef Activity(JavaBridge& bridge) {
    return JavaRef(bridge, bridge.GetActivity());
}

int ActivitySize(const char* method) {
    JavaBridge& bridge = JavaBridge::Current();
    const JavaRef activity = Activity(bridge);
    const float size = bridge.Call(activity.get(), method, JavaType::Float).AsFloat();
    // Converting a NaN or an out-of-range float to int is undefined; refuse it instead.
    if (!std::isfinite(size) || size < -2147483648.0f || size >= 2147483648.0f) {
        // The largest int, 2147483647, has no exact float and would round up to 2147483648, so the
        // upper bound is that value and is itself refused. The lower bound is exact and a valid
        // int, so it is let through.
        throw JavaException(fmt::format("{} gave {}, not a size", method, size));
    }
    // The cast drops the fraction: 1079.9 gives 1079.
    return static_cast<int>(size);
}

void ActivityVoid(const char* method) {
    JavaBridge& bridge = JavaBridge::Current();
    const JavaRef activity = Activity(bridge);
    bridge.Call(activity.get(), method, JavaType::Void);
}

} // namespace

int NativeUtils::androidOSVersion() {
    // SDK_INT is the API level, such as 26, not the release number, such as 8.0. It is read from
    // Java again on each call.
    return JavaBridge::Current().GetStaticField(BuildVersionClass, "SDK_INT", JavaType::Int).AsInt();
}

int NativeUtils::getAndroidApiLevel() {
    const int level = androidOSVersion();
    Log::Debug(std::to_string(level));
    return level;
}

int NativeUtils::getHeight() {
    return ActivitySize("getHeightPixels");
}
int NativeUtils::getWidth() {
    return ActivitySize("getWidthPixels");
}
int NativeUtils::getPointHeight() {
    return ActivitySize("getPointHeight");
}
int NativeUtils::getPointWidth() {
    return ActivitySize("getPointWidth");
}

void NativeUtils::forceOrientationLandscape() {
    ActivityVoid("forceOrientationLandscape");
}
void NativeUtils::forceOrientationPortrait() {
    ActivityVoid("forceOrientationPortrait");
}

int64_t NativeUtils::systemClockTime() {
    JavaBridge& bridge = JavaBridge::Current();
    const JavaRef activity = Activity(bridge);
    // The activity's milliseconds are divided as integers, so 61999 gives 61.
    return bridge.Call(activity.get(), "elapsedRealtime", JavaType::Long).AsLong() / 1000;
}

// Up to API 25 the effect name is ignored and only msec counts. On 26 to 28 each effect becomes a
// one-shot of msec. From 29 a predefined effect plays and msec is ignored, unless the one-shot
// marker was passed. PlayVibrationOnce, for example, vibrates for 20 ms on API 28 but plays
// EFFECT_CLICK on API 30.
void NativeUtils::_VibrationAndroid(const std::string& effectType, int64_t msec) {
    JavaBridge& bridge = JavaBridge::Current();
    const JavaRef activity = Activity(bridge);
    const JavaRef vibrator(
        bridge,
        bridge.Call(activity.get(), "getSystemService", JavaType::Object, {JavaValue::String("vibrator")})
            .AsObject());
    // Android 8.0 (API 26) brought vibration effects; predefined ones came with API 29.
    if (androidOSVersion() > 25) {
        // Declared empty outside the branches so that the reference assigned in either one is
        // still held when vibrate is called below.
        JavaRef effect(bridge, {});
        if (effectType != vEffectOneShot && androidOSVersion() > 28) {
            // The effect name doubles as the Java field name, so the condition above has to keep
            // the one-shot marker out of this lookup.
            const int id = bridge.GetStaticField(VibrationEffectClass, effectType, JavaType::Int).AsInt();
            effect = JavaRef(bridge, bridge
                                         .CallStatic(VibrationEffectClass, "createPredefined",
                                                     JavaType::Object, {JavaValue::Int(id)})
                                         .AsObject());
        } else {
            // DEFAULT_AMPLITUDE leaves the strength to the device, so the strong and weak kinds
            // differ only in duration on this path.
            const int amplitude =
                bridge.GetStaticField(VibrationEffectClass, "DEFAULT_AMPLITUDE", JavaType::Int).AsInt();
            effect = JavaRef(bridge, bridge
                                         .CallStatic(VibrationEffectClass, "createOneShot", JavaType::Object,
                                                     {JavaValue::Long(msec), JavaValue::Int(amplitude)})
                                         .AsObject());
        }
        bridge.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Object(effect.get())});
    } else {
        bridge.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Long(msec)});
    }
}

void NativeUtils::PlayVibration(VibrationType type) {
    switch (type) {
    case VibrationType::Once:
        PlayVibrationOnce();
        break;
    case VibrationType::OnceStrong:
        PlayVibrationOnceStrong();
        break;
    case VibrationType::OnceWeak:
        PlayVibrationOnceWeak();
        break;
    case VibrationType::DoubleStrong:
        PlayVibrationDoubleStrong();
        break;
    case VibrationType::DoubleWeak:
        PlayVibrationDoubleWeak();
        break;
    case VibrationType::Triple:
        PlayVibrationTriple();
        break;
    case VibrationType::None:
    default:
        break;
    }
}

void NativeUtils::PlayVibrationOnce() {
    _VibrationAndroid(vEffectClick, 20);
}
void NativeUtils::PlayVibrationOnceStrong() {
    _VibrationAndroid(vEffectHClick, 50);
}
void NativeUtils::PlayVibrationOnceWeak() {
    _VibrationAndroid(vEffectTick, 10);
}
void NativeUtils::PlayVibrationDoubleStrong() {
    // Below API 29 this is a single 80 ms vibration, because the double click exists only as a
    // predefined effect.
    _VibrationAndroid(vEffectDClick, 80);
}
void NativeUtils::PlayVibrationDoubleWeak() {
    // The marker keeps this on the duration path at every API level, so 100 ms is requested on
    // newer devices too.
    _VibrationAndroid(vEffectOneShot, 100);
}
void NativeUtils::PlayVibrationTriple() {
    _VibrationAndroid(vEffectOneShot, 200);
}

void NativeUtils::_Vibration() {
    Handheld::Vibrate();
}

bool NativeUtils::enableReviewWindow() {
    return false;
}
void NativeUtils::reviewWindow(const std::string& /*appid*/) {}
void NativeUtils::InitNotification() {}
void NativeUtils::RegisterNotification() {}
void NativeUtils::CancelAllNotifications() {}
void NativeUtils::ScheduleNotification(int /*triggerInSeconds*/, const std::string& /*title*/,
                                       const std::string& /*message*/, int /*id*/) {}
void NativeUtils::ShowAlert(const std::string& /*title*/, const std::string& /*message*/) {}

} // namespace pelto
