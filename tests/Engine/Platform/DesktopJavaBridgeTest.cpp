#include "Engine/Platform/DesktopJavaBridge.h"

#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/JavaRef.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* Version = "android.os.Build$VERSION";
constexpr const char* Effect = "android.os.VibrationEffect";

class DesktopJavaBridgeTest : public test::EngineFixture {
protected:
    // Each call asks the bridge for a reference and hands it to a JavaRef, which must not outlive
    // the bridge. The tests keep these as locals, so they go before the fixture's member does.
    JavaRef Activity() { return JavaRef(bridge, bridge.GetActivity()); }
    // Reached through the activity, as on Android, so the caller needs a live activity reference
    // first.
    JavaRef Vibrator(const JavaRef& activity) {
        return JavaRef(
            bridge,
            bridge.Call(activity.get(), "getSystemService", JavaType::Object, {JavaValue::String("vibrator")})
                .AsObject());
    }
    std::vector<std::string> DebugLines() { return log.Messages(LogLevel::Debug); }

    DesktopJavaBridge bridge;
};

TEST_F(DesktopJavaBridgeTest, TheAndroidVersionIsASettingThatStartsAtZero) {
    EXPECT_EQ(bridge.GetStaticField(Version, "SDK_INT", JavaType::Int).AsInt(), 0);
    bridge.SetSdkInt(29);
    EXPECT_EQ(bridge.GetStaticField(Version, "SDK_INT", JavaType::Int).AsInt(), 29);
    // A level given to the constructor belongs to that bridge alone. This one is a temporary,
    // apart from the fixture's bridge that was just set to 29.
    EXPECT_EQ(DesktopJavaBridge(26).GetStaticField(Version, "SDK_INT", JavaType::Int).AsInt(), 26);
}

TEST_F(DesktopJavaBridgeTest, DisplaySizesAreTheEngineScreenInPixelsAndPointsAlike) {
    E().screen().SetSize(1125, 2436);
    const JavaRef activity = Activity();
    const std::pair<const char*, float> cases[] = {{"getWidthPixels", 1125},
                                                   {"getHeightPixels", 2436},
                                                   {"getPointWidth", 1125},
                                                   {"getPointHeight", 2436}};
    for (const auto& [method, expected] : cases) {
        // Compares whole values and not just the numbers, so an answer of another Java type would
        // fail as well.
        EXPECT_EQ(bridge.Call(activity.get(), method, JavaType::Float), JavaValue::Float(expected)) << method;
    }
    // The activity reference is the same as before, so the new width shows that the size is not
    // remembered from the time the reference was made.
    E().screen().SetSize(800, 600);
    EXPECT_EQ(bridge.Call(activity.get(), "getWidthPixels", JavaType::Float).AsFloat(), 800) << "read anew";
}

TEST_F(DesktopJavaBridgeTest, ElapsedRealtimeIsTheSteadyClockInMilliseconds) {
    using namespace std::chrono;
    const JavaRef activity = Activity();
    // The reported time is caught between two readings of the same clock. All three are cut to
    // whole milliseconds, which keeps their order, so equal values are fine and no tolerance is
    // needed.
    const int64_t before = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    const int64_t reported = bridge.Call(activity.get(), "elapsedRealtime", JavaType::Long).AsLong();
    const int64_t after = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_GE(reported, before);
    EXPECT_LE(reported, after);
}

TEST_F(DesktopJavaBridgeTest, VibrationsAndOrientationRequestsBecomeDebugLines) {
    // API level 29 is the one in which Android gained createPredefined, used below.
    bridge.SetSdkInt(29);
    const JavaRef activity = Activity();
    const JavaRef vibrator = Vibrator(activity);

    // The same method name takes a duration as a Long here and an effect object further down, so
    // the bridge has to choose by the type of the argument.
    bridge.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Long(50)});
    {
        // The constant is read from the bridge and passed back to it, as a real caller would do.
        // The braces end the life of the effect's reference before the next one is made.
        const int heavy = bridge.GetStaticField(Effect, "EFFECT_HEAVY_CLICK", JavaType::Int).AsInt();
        const JavaRef effect(
            bridge, bridge.CallStatic(Effect, "createPredefined", JavaType::Object, {JavaValue::Int(heavy)})
                        .AsObject());
        bridge.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Object(effect.get())});
    }
    {
        const int amplitude = bridge.GetStaticField(Effect, "DEFAULT_AMPLITUDE", JavaType::Int).AsInt();
        const JavaRef effect(bridge, bridge
                                         .CallStatic(Effect, "createOneShot", JavaType::Object,
                                                     {JavaValue::Long(100), JavaValue::Int(amplitude)})
                                         .AsObject());
        bridge.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Object(effect.get())});
    }
    bridge.Call(activity.get(), "forceOrientationLandscape", JavaType::Void);
    bridge.Call(activity.get(), "forceOrientationPortrait", JavaType::Void);

    // ElementsAre wants exactly these lines in this order, so one extra debug message from a call
    // would fail the test too.
    EXPECT_THAT(DebugLines(),
                ElementsAre("vibrate 50 ms", "vibrate EFFECT_HEAVY_CLICK", "vibrate one-shot 100 ms",
                            "forceOrientationLandscape", "forceOrientationPortrait"));
}

TEST_F(DesktopJavaBridgeTest, ThePredefinedEffectsHaveAndroidsValues) {
    const std::pair<const char*, int> cases[] = {{"EFFECT_CLICK", 0},
                                                 {"EFFECT_DOUBLE_CLICK", 1},
                                                 {"EFFECT_TICK", 2},
                                                 {"EFFECT_HEAVY_CLICK", 5},
                                                 {"DEFAULT_AMPLITUDE", -1}};
    for (const auto& [field, value] : cases) {
        EXPECT_EQ(bridge.GetStaticField(Effect, field, JavaType::Int).AsInt(), value) << field;
    }
    // The value 3 is none of the effects listed above, so it must be refused and not quietly
    // turned into some effect.
    EXPECT_THROW(bridge.CallStatic(Effect, "createPredefined", JavaType::Object, {JavaValue::Int(3)}),
                 JavaException);
    // The amplitude of -1 is the valid default, which leaves the length of 0 ms as the only reason
    // to refuse.
    EXPECT_THROW(bridge.CallStatic(Effect, "createOneShot", JavaType::Object,
                                   {JavaValue::Long(0), JavaValue::Int(-1)}),
                 JavaException)
        << "Android refuses an empty one-shot";
}

TEST_F(DesktopJavaBridgeTest, UnknownMembersThrowNamingThem) {
    const JavaRef activity = Activity();
    const JavaRef vibrator = Vibrator(activity);
    // The name is also the text that the exception's message must contain, so it is written just
    // as the bridge is expected to print it.
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // Covers fields, methods, classes, constructors and arguments. A known name is not enough:
    // vibrate with an Int of 50 must fail although a Long of 50 is accepted, because Java tells
    // overloads apart by type.
    const Case cases[] = {
        {"SDK_INTEGER", [&] { bridge.GetStaticField(Version, "SDK_INTEGER", JavaType::Int); }},
        {"android.os.Build.MODEL",
         [&] { bridge.GetStaticField("android.os.Build", "MODEL", JavaType::String); }},
        {"getDensity", [&] { bridge.Call(activity.get(), "getDensity", JavaType::Float); }},
        {"\"clipboard\"",
         [&] {
             bridge.Call(activity.get(), "getSystemService", JavaType::Object,
                         {JavaValue::String("clipboard")});
         }},
        {"vibrate(50)",
         [&] { bridge.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Int(50)}); }},
        {"cancel", [&] { bridge.Call(vibrator.get(), "cancel", JavaType::Void); }},
        {"createWaveform", [&] { bridge.CallStatic(Effect, "createWaveform", JavaType::Object); }},
        {"org.pelto.game.PeltoPlayerActivity.<init>(1)",
         [&] { bridge.NewObject("org.pelto.game.PeltoPlayerActivity", {JavaValue::Int(1)}); }},
        {"org.pelto.game.Other", [&] { bridge.NewObject("org.pelto.game.Other"); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Does not end the test, so the remaining cases are still tried after one that wrongly
            // answered.
            ADD_FAILURE() << c.name << " answered";
        } catch (const JavaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.name));
        }
    }
}

TEST_F(DesktopJavaBridgeTest, ReferencesLiveUntilReleasedAndCannotBeUsedAfter) {
    // A bare handle that owns nothing. It keeps the activity's value past the block, where the
    // JavaRef has already released it.
    JavaObject stale;
    {
        const JavaRef activity = Activity();
        const JavaRef vibrator = Vibrator(activity);
        EXPECT_EQ(bridge.liveReferenceCount(), 2);
        stale = activity.get();
    }
    EXPECT_EQ(bridge.liveReferenceCount(), 0);
    EXPECT_THROW(bridge.Call(stale, "getHeightPixels", JavaType::Float), JavaException);
    // A handle that the bridge never gave out must be refused in the same way as one that was
    // released.
    EXPECT_THROW(bridge.Call(JavaObject{999}, "getHeightPixels", JavaType::Float), JavaException);
}

// A plain TEST without the fixture, so no engine is running. Getting the activity must still work,
// and only the question about the screen throws.
TEST(DesktopJavaBridgeWithoutEngineTest, DisplaySizesThrowWhenNoEngineRuns) {
    DesktopJavaBridge bridge;
    const JavaRef activity(bridge, bridge.GetActivity());
    EXPECT_THROW(bridge.Call(activity.get(), "getHeightPixels", JavaType::Float), JavaException);
}

} // namespace
} // namespace pelto
