#include "Engine/Platform/DesktopJavaBridge.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/NativeMessages.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <string_view>
#include <utility>

namespace pelto {

namespace {

constexpr std::string_view BuildVersionClass = "android.os.Build$VERSION";
constexpr std::string_view VibrationEffectClass = "android.os.VibrationEffect";

// Android's own values of the predefined effects.
constexpr std::array<std::pair<std::string_view, int>, 4> PredefinedEffects{{
    {"EFFECT_CLICK", 0},
    {"EFFECT_DOUBLE_CLICK", 1},
    {"EFFECT_TICK", 2},
    {"EFFECT_HEAVY_CLICK", 5},
}};
constexpr int DefaultAmplitude = -1;

std::string Signature(const std::string& member, const std::vector<JavaValue>& args) {
    std::string out = member + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        out += (i ? ", " : "") + args[i].ToString();
    }
    return out + ")";
}

JavaException NoMember(std::string_view owner, const std::string& member,
                       const std::vector<JavaValue>& args) {
    return JavaException(fmt::format("the desktop has no Java member {}.{}", owner, Signature(member, args)));
}

bool IsArgs(const std::vector<JavaValue>& args, std::initializer_list<JavaType> types) {
    if (args.size() != types.size()) {
        return false;
    }
    size_t i = 0;
    for (JavaType t : types) {
        if (args[i++].type() != t) {
            return false;
        }
    }
    return true;
}

ScreenState& ScreenOfEngine() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        throw JavaException("no running engine to take the screen size from");
    }
    return engine->screen();
}

} // namespace

JavaValue DesktopJavaBridge::Make(Kind kind, std::string effect) {
    const uint64_t id = nextId_++;
    live_.emplace(id, Instance{kind, std::move(effect)});
    return JavaValue::Object(JavaObject{id});
}

JavaValue DesktopJavaBridge::DoGetStaticField(const std::string& className, const std::string& field,
                                              JavaType /*type*/) {
    if (className == PlayerClass && field == ActivityField) {
        return Make(Kind::Activity);
    }
    if (className == BuildVersionClass && field == "SDK_INT") {
        return JavaValue::Int(sdkInt_);
    }
    if (className == VibrationEffectClass) {
        if (field == "DEFAULT_AMPLITUDE") {
            return JavaValue::Int(DefaultAmplitude);
        }
        for (const auto& [name, value] : PredefinedEffects) {
            if (field == name) {
                return JavaValue::Int(value);
            }
        }
    }
    throw JavaException(fmt::format("the desktop has no Java field {}.{}", className, field));
}

JavaValue DesktopJavaBridge::DoCallStatic(const std::string& className, const std::string& method,
                                          JavaType /*result*/, const std::vector<JavaValue>& args) {
    if (className == VibrationEffectClass) {
        if (method == "createOneShot" && IsArgs(args, {JavaType::Long, JavaType::Int})) {
            if (args[0].AsLong() <= 0) {
                // Android refuses these too (IllegalArgumentException).
                throw JavaException(
                    fmt::format("createOneShot: timing must be positive, got {} ms", args[0].AsLong()));
            }
            return Make(Kind::Effect, fmt::format("one-shot {} ms", args[0].AsLong()));
        }
        if (method == "createPredefined" && IsArgs(args, {JavaType::Int})) {
            for (const auto& [name, value] : PredefinedEffects) {
                if (args[0].AsInt() == value) {
                    return Make(Kind::Effect, std::string(name));
                }
            }
            throw JavaException(fmt::format("createPredefined: no predefined effect {}", args[0].AsInt()));
        }
    }
    throw NoMember(className, method, args);
}

JavaValue DesktopJavaBridge::DoCall(JavaObject object, const std::string& method, JavaType /*result*/,
                                    const std::vector<JavaValue>& args) {
    const auto it = live_.find(object.id);
    if (it == live_.end()) {
        throw JavaException(
            fmt::format("{} called on a released or unknown reference #{}", method, object.id));
    }
    switch (it->second.kind) {
    case Kind::Activity:
        return CallActivity(method, args);
    case Kind::Vibrator:
        return CallVibrator(method, args);
    case Kind::Effect:
        break;
    }
    throw NoMember("VibrationEffect", method, args);
}

JavaValue DesktopJavaBridge::CallActivity(const std::string& method, const std::vector<JavaValue>& args) {
    if (args.empty()) {
        // The desktop has no other idea of points than pixels.
        if (method == "getWidthPixels" || method == "getPointWidth") {
            return JavaValue::Float(static_cast<float>(ScreenOfEngine().Width()));
        }
        if (method == "getHeightPixels" || method == "getPointHeight") {
            return JavaValue::Float(static_cast<float>(ScreenOfEngine().Height()));
        }
        if (method == "elapsedRealtime") {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return JavaValue::Long(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        }
        if (method == "forceOrientationLandscape" || method == "forceOrientationPortrait") {
            Log::Debug(method);
            return JavaValue::Void();
        }
    }
    const bool post = method == "postTwitterOrFacebook" &&
                      IsArgs(args, {JavaType::Bool, JavaType::String, JavaType::String, JavaType::String});
    if (post || (method == "createChooser" && IsArgs(args, {JavaType::String, JavaType::String}))) {
        Log::Info("sharing is not available on the desktop");
        NativeMessages::Send(shareResultReceiver, "OnShareManagerResult", "1");
        return JavaValue::Void();
    }
    if (method == "getSystemService" && IsArgs(args, {JavaType::String}) &&
        args[0].AsString() == "vibrator") {
        return Make(Kind::Vibrator);
    }
    throw NoMember("activity", method, args);
}

JavaValue DesktopJavaBridge::CallVibrator(const std::string& method, const std::vector<JavaValue>& args) {
    if (method == "vibrate" && IsArgs(args, {JavaType::Long})) {
        Log::Debug(fmt::format("vibrate {} ms", args[0].AsLong()));
        return JavaValue::Void();
    }
    if (method == "vibrate" && IsArgs(args, {JavaType::Object})) {
        const auto it = live_.find(args[0].AsObject().id);
        if (it == live_.end() || it->second.kind != Kind::Effect) {
            throw JavaException("vibrate: the argument is not a live vibration effect");
        }
        Log::Debug("vibrate " + it->second.effect);
        return JavaValue::Void();
    }
    throw NoMember("vibrator", method, args);
}

JavaObject DesktopJavaBridge::DoNewObject(const std::string& className, const std::vector<JavaValue>& args) {
    if (className == activityClass && args.empty()) {
        return Make(Kind::Activity).AsObject();
    }
    throw NoMember(className, "<init>", args);
}

void DesktopJavaBridge::DoRelease(JavaObject object) noexcept {
    live_.erase(object.id);
}

} // namespace pelto
