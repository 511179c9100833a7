#pragma once

#include "Engine/Platform/JavaBridge.h"

#include <cstdint>
#include <map>
#include <string>

namespace pelto {

// Stands in for the Android side on the desktop: answers the members the game calls, from the engine
// where there is something to answer with (the screen size), and throws JavaException naming any
// other member. The Android version is a setting; at 0 vibration takes the plain vibrate path.
// Vibrations and orientation requests become debug log lines. The desktop cannot post to a social
// network or open a share sheet: a share is answered at once as not done ("1").
class DesktopJavaBridge : public JavaBridge {
public:
    explicit DesktopJavaBridge(int sdkInt = 0) : sdkInt_(sdkInt) {}

    int sdkInt() const { return sdkInt_; }
    void SetSdkInt(int value) { sdkInt_ = value; }

    // The game's activity class, which the desktop can make; and the scene object the activity reports
    // share results to (the game names it, and the Android side must use the same name).
    std::string activityClass = "org.pelto.game.PeltoPlayerActivity";
    std::string shareResultReceiver = "ShareManager";

    // References handed out and not yet released.
    int liveReferenceCount() const { return static_cast<int>(live_.size()); }

protected:
    JavaValue DoGetStaticField(const std::string& className, const std::string& field,
                               JavaType type) override;
    JavaValue DoCallStatic(const std::string& className, const std::string& method, JavaType result,
                           const std::vector<JavaValue>& args) override;
    JavaValue DoCall(JavaObject object, const std::string& method, JavaType result,
                     const std::vector<JavaValue>& args) override;
    JavaObject DoNewObject(const std::string& className, const std::vector<JavaValue>& args) override;
    void DoRelease(JavaObject object) noexcept override;

private:
    enum class Kind { Activity, Vibrator, Effect };
    struct Instance {
        Kind kind;
        // What an effect plays, for the log line.
        std::string effect;
    };

    JavaValue Make(Kind kind, std::string effect = {});
    JavaValue CallActivity(const std::string& method, const std::vector<JavaValue>& args);
    JavaValue CallVibrator(const std::string& method, const std::vector<JavaValue>& args);

    int sdkInt_;
    std::map<uint64_t, Instance> live_;
    uint64_t nextId_ = 1;
};

} // namespace pelto
