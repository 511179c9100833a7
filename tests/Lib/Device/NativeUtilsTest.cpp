/*
 * Checks which Java calls NativeUtils makes for vibration, display size, clock, API level and
 * orientation, and that the references it takes are released even when a call throws. Most tests
 * script a RecordingJavaBridge with answers, call a function and compare the bridge's transcript,
 * line by line, with an expected list. The fixture makes that bridge current and puts the earlier
 * one back afterwards. The last test runs on a DesktopJavaBridge instead and reads the engine's
 * log.
 */
#include "Lib/Device/NativeUtils.h"

#include "Engine/Platform/DesktopJavaBridge.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Support/EngineFixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Lines = std::vector<std::string>;

// Transcript lines in the recording bridge's own wording. The words activity and vibrator in them
// are the names that Script gives its objects.
const std::string GetActivity = "get org.pelto.engine.PeltoPlayer.currentActivity";
const std::string GetVibrator = "activity.getSystemService(\"vibrator\")";
const std::string GetVersion = "get android.os.Build$VERSION.SDK_INT";

Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The three ways a vibration reaches Android.
Lines PlainPath(int ms) {
    // References are released in the reverse of the order they were taken, the vibrator before the
    // activity. The L suffix marks the length as a Java long.
    return {GetActivity,        GetVibrator,       GetVersion, fmt::format("vibrator.vibrate({}L)", ms),
            "release vibrator", "release activity"};
}
// `versionReads` is 2 when the kind has a predefined effect (the version is asked again), 1 for the
// one-shot marker.
Lines OneShotPath(int ms, int versionReads) {
    // With 20 ms and 2 reads the path has ten lines, with the version line third and fourth; with
    // 1 read it has nine.
    Lines out{GetActivity, GetVibrator};
    for (int i = 0; i < versionReads; ++i) {
        out.push_back(GetVersion);
    }
    // The -1 is what Script answers for DEFAULT_AMPLITUDE, so this line shows that the value read
    // is the one passed on.
    return Join({out,
                 {"get android.os.VibrationEffect.DEFAULT_AMPLITUDE",
                  fmt::format("static android.os.VibrationEffect.createOneShot({}L, -1)", ms),
                  "vibrator.vibrate(effect)", "release effect", "release vibrator", "release activity"}});
}
// The field is the constant read and the value is what Script answers for it. EFFECT_HEAVY_CLICK
// with 5 must therefore end in createPredefined(5).
Lines PredefinedPath(const std::string& field, int value) {
    return {GetActivity,
            GetVibrator,
            GetVersion,
            GetVersion,
            "get android.os.VibrationEffect." + field,
            fmt::format("static android.os.VibrationEffect.createPredefined({})", value),
            "vibrator.vibrate(effect)",
            "release effect",
            "release vibrator",
            "release activity"};
}

// A Java side with the activity, its vibrator and Android's vibration effects.
void Script(RecordingJavaBridge& bridge, int apiLevel) {
    bridge.SetActivity("activity");
    bridge.SetResult("getSystemService", bridge.DefineObject("vibrator"));
    // Both factories answer with an object of the same name, so the vibrate and release lines read
    // alike on the one-shot and predefined paths.
    bridge.SetResult("createOneShot", bridge.DefineObject("effect"));
    bridge.SetResult("createPredefined", bridge.DefineObject("effect"));
    bridge.SetStaticField(NativeUtils::VibrationEffectClass, "DEFAULT_AMPLITUDE", JavaValue::Int(-1));
    // These numbers must agree with the ones given to PredefinedPath in the expected transcripts.
    const std::pair<const char*, int> effects[] = {
        {"EFFECT_CLICK", 0}, {"EFFECT_DOUBLE_CLICK", 1}, {"EFFECT_TICK", 2}, {"EFFECT_HEAVY_CLICK", 5}};
    for (const auto& [field, value] : effects) {
        bridge.SetStaticField(NativeUtils::VibrationEffectClass, field, JavaValue::Int(value));
    }
    bridge.SetStaticField(NativeUtils::BuildVersionClass, "SDK_INT", JavaValue::Int(apiLevel));
}

// Each test starts on a fresh recording bridge at API level 29. SetApiLevel changes the level on
// that bridge, while Use replaces the bridge altogether and scripts it again.
class NativeUtilsTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Use(std::make_shared<RecordingJavaBridge>(), 29);
    }
    void TearDown() override {
        JavaBridge::SetCurrent(previous);
        EngineFixture::TearDown();
    }

    // Makes a freshly scripted bridge current.
    void Use(std::shared_ptr<RecordingJavaBridge> fresh, int apiLevel) {
        bridge = std::move(fresh);
        Script(*bridge, apiLevel);
        auto before = JavaBridge::SetCurrent(bridge);
        // Kept only while nothing is stored yet. A test may call Use again, and what it displaces
        // then is a recording bridge, which TearDown must not restore.
        if (!previous) {
            previous = std::move(before);
        }
    }
    void SetApiLevel(int level) {
        bridge->SetStaticField(NativeUtils::BuildVersionClass, "SDK_INT", JavaValue::Int(level));
    }
    // Meant for after the call under test has returned or thrown, when nothing it took may still
    // be open. The context names the case in a failure message.
    void ExpectAllReleased(const std::string& context) {
        EXPECT_THAT(bridge->OpenReferences(), IsEmpty()) << context;
        EXPECT_EQ(bridge->staleReleases(), 0) << context;
    }

    std::shared_ptr<RecordingJavaBridge> bridge;
    std::shared_ptr<JavaBridge> previous;
};

TEST_F(NativeUtilsTest, EachVibrationKindMakesExactlyTheJavaCallsOfItsApiLevel) {
    // One kind is played in two ways, through its own function and through PlayVibration with its
    // type, and both must leave the same transcript.
    struct Case {
        int level;
        VibrationType type;
        void (*play)();
        Lines expected;
    };
    using V = VibrationType;
    // The levels sit on both sides of each change of path: 25 and 26, then 28 and 29. Once, for
    // example, plays 20 ms plainly at 25 and as a one-shot effect at 26, and at 29 becomes
    // EFFECT_CLICK. At 26 it already reads the version twice, because the kind has a predefined
    // effect to decide about.
    const Case cases[] = {
        // Android 7.1 and earlier: the plain vibrate of a length.
        {25, V::Once, NativeUtils::PlayVibrationOnce, PlainPath(20)},
        {25, V::OnceStrong, NativeUtils::PlayVibrationOnceStrong, PlainPath(50)},
        {25, V::OnceWeak, NativeUtils::PlayVibrationOnceWeak, PlainPath(10)},
        {25, V::DoubleStrong, NativeUtils::PlayVibrationDoubleStrong, PlainPath(80)},
        {25, V::DoubleWeak, NativeUtils::PlayVibrationDoubleWeak, PlainPath(100)},
        {25, V::Triple, NativeUtils::PlayVibrationTriple, PlainPath(200)},
        // 8.0 to 9: one-shot effects at the default amplitude.
        {26, V::Once, NativeUtils::PlayVibrationOnce, OneShotPath(20, 2)},
        {26, V::OnceStrong, NativeUtils::PlayVibrationOnceStrong, OneShotPath(50, 2)},
        {26, V::OnceWeak, NativeUtils::PlayVibrationOnceWeak, OneShotPath(10, 2)},
        {26, V::DoubleStrong, NativeUtils::PlayVibrationDoubleStrong, OneShotPath(80, 2)},
        {26, V::DoubleWeak, NativeUtils::PlayVibrationDoubleWeak, OneShotPath(100, 1)},
        {26, V::Triple, NativeUtils::PlayVibrationTriple, OneShotPath(200, 1)},
        {28, V::Once, NativeUtils::PlayVibrationOnce, OneShotPath(20, 2)},
        {28, V::OnceStrong, NativeUtils::PlayVibrationOnceStrong, OneShotPath(50, 2)},
        {28, V::OnceWeak, NativeUtils::PlayVibrationOnceWeak, OneShotPath(10, 2)},
        {28, V::DoubleStrong, NativeUtils::PlayVibrationDoubleStrong, OneShotPath(80, 2)},
        {28, V::DoubleWeak, NativeUtils::PlayVibrationDoubleWeak, OneShotPath(100, 1)},
        {28, V::Triple, NativeUtils::PlayVibrationTriple, OneShotPath(200, 1)},
        // 10 and later: the predefined effects, except the two one-shot kinds.
        {29, V::Once, NativeUtils::PlayVibrationOnce, PredefinedPath("EFFECT_CLICK", 0)},
        {29, V::OnceStrong, NativeUtils::PlayVibrationOnceStrong, PredefinedPath("EFFECT_HEAVY_CLICK", 5)},
        {29, V::OnceWeak, NativeUtils::PlayVibrationOnceWeak, PredefinedPath("EFFECT_TICK", 2)},
        {29, V::DoubleStrong, NativeUtils::PlayVibrationDoubleStrong,
         PredefinedPath("EFFECT_DOUBLE_CLICK", 1)},
        {29, V::DoubleWeak, NativeUtils::PlayVibrationDoubleWeak, OneShotPath(100, 1)},
        {29, V::Triple, NativeUtils::PlayVibrationTriple, OneShotPath(200, 1)},
        {34, V::Triple, NativeUtils::PlayVibrationTriple, OneShotPath(200, 1)},
    };
    for (const Case& c : cases) {
        const std::string name = fmt::format("API {} kind {}", c.level, static_cast<int>(c.type));
        SetApiLevel(c.level);
        // Clearing drops the recorded lines but keeps the scripted answers, which the second play
        // below relies on.
        bridge->ClearCalls();
        c.play();
        EXPECT_THAT(bridge->Transcript(), ElementsAreArray(c.expected)) << name;
        bridge->ClearCalls();
        NativeUtils::PlayVibration(c.type);
        EXPECT_THAT(bridge->Transcript(), ElementsAreArray(c.expected)) << name << " through PlayVibration";
        ExpectAllReleased(name);
    }
}

TEST_F(NativeUtilsTest, NoneAndUnknownKindsDoNotReachJava) {
    for (VibrationType t :
         {VibrationType::None, static_cast<VibrationType>(7), static_cast<VibrationType>(-1)}) {
        NativeUtils::PlayVibration(t);
    }
    // Not even the activity is fetched, although the kinds that do play begin with that line.
    EXPECT_THAT(bridge->Transcript(), IsEmpty());
}

TEST_F(NativeUtilsTest, AVibrationThatFailsAnywhereReleasesEveryReferenceItTookAndThrows) {
    struct Case {
        int level;
        const char* failing;
        Lines releases;
    };
    // The releases are what was held when the named call or field failed, latest first. If
    // createPredefined fails, there is no effect yet and two references go back. If vibrate fails
    // at 29 or 27, the effect is held too, making three; at 25 the plain path never creates one,
    // so it is two again. A failure to get the activity leaves nothing to release.
    const Case cases[] = {
        {29, JavaBridge::ActivityField, {}},
        {29, "getSystemService", {"release activity"}},
        {29, "SDK_INT", {"release vibrator", "release activity"}},
        {29, "EFFECT_HEAVY_CLICK", {"release vibrator", "release activity"}},
        {29, "createPredefined", {"release vibrator", "release activity"}},
        {27, "DEFAULT_AMPLITUDE", {"release vibrator", "release activity"}},
        {27, "createOneShot", {"release vibrator", "release activity"}},
        {29, "vibrate", {"release effect", "release vibrator", "release activity"}},
        {27, "vibrate", {"release effect", "release vibrator", "release activity"}},
        {25, "vibrate", {"release vibrator", "release activity"}},
    };
    for (const Case& c : cases) {
        const std::string name = fmt::format("API {}, {} fails", c.level, c.failing);
        // A new bridge for each case keeps one case's failure out of the next.
        Use(std::make_shared<RecordingJavaBridge>(), c.level);
        bridge->SetFailure(c.failing, "java.lang.SecurityException: no VIBRATE permission");

        try {
            // This kind has a predefined effect, a one-shot length and a plain length, so one
            // function reaches the failing points in the table just by changing the level.
            NativeUtils::PlayVibrationOnceStrong();
            // Records the failure without leaving the test, so the release checks below still run.
            ADD_FAILURE() << name << ": no exception";
        } catch (const JavaException& e) {
            EXPECT_THAT(e.what(), HasSubstr("VIBRATE")) << name;
        }
        Lines releases;
        for (const std::string& line : bridge->Transcript()) {
            // Only the releases are compared here; the calls before them are pinned by the
            // transcripts of the previous vibration test.
            if (line.starts_with("release ")) {
                releases.push_back(line);
            }
        }
        EXPECT_THAT(releases, ElementsAreArray(c.releases)) << name;
        ExpectAllReleased(name);
    }
}

TEST_F(NativeUtilsTest, DisplaySizesAreTruncatedTowardZeroAndEachCallReadsTheActivityAnew) {
    struct Case {
        const char* method;
        int (*get)();
    };
    const Case cases[] = {{"getHeightPixels", NativeUtils::getHeight},
                          {"getWidthPixels", NativeUtils::getWidth},
                          {"getPointHeight", NativeUtils::getPointHeight},
                          {"getPointWidth", NativeUtils::getPointWidth}};
    // The negative sizes tell truncation from rounding down: -3.7 gives -3 where a floor would
    // give -4, and -0.5 gives 0. Likewise 1125.9 stays 1125 and is not rounded up.
    const std::pair<float, int> sizes[] = {
        {1125.9f, 1125}, {2436.0f, 2436}, {0.99f, 0}, {-0.5f, 0}, {-3.7f, -3}};
    for (const Case& c : cases) {
        for (const auto& [reported, expected] : sizes) {
            bridge->SetResult(c.method, JavaValue::Float(reported));
            // Cleared before each call, so the transcript proves that the activity is fetched and
            // released every time and not held between calls.
            bridge->ClearCalls();
            EXPECT_EQ(c.get(), expected) << c.method << " " << reported;
            EXPECT_THAT(bridge->Transcript(),
                        ElementsAre(GetActivity, fmt::format("activity.{}()", c.method), "release activity"));
        }
    }
    ExpectAllReleased("sizes");
}

TEST_F(NativeUtilsTest, ASizeThatIsNoIntThrowsInsteadOfWrappingAndStillReleasesTheActivity) {
    // An int ends at 2147483647, so 3e9 and -3e9 do not fit, and NaN and the infinities have no
    // integer value. Converting such a float is undefined behaviour in C++, so it has to be
    // refused before the cast.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e9f, -3e9f};
    for (float reported : bad) {
        bridge->SetResult("getHeightPixels", JavaValue::Float(reported));
        EXPECT_THROW(NativeUtils::getHeight(), JavaException) << reported;
    }
    // The number itself would fit, but it comes as a Java int; the type of the answer is checked
    // as well as its range.
    bridge->SetResult("getHeightPixels", JavaValue::Int(1125));
    EXPECT_THROW(NativeUtils::getHeight(), JavaException) << "the activity answers floats";
    ExpectAllReleased("bad sizes");
}

TEST_F(NativeUtilsTest, SystemClockTimeIsWholeSecondsOfTheElapsedMilliseconds) {
    // Division drops the remainder, so 999 ms is still 0 s. The last case, 2 to the power 40,
    // needs more than 32 bits: cut down to 32 it would become 0 instead of 1099511627 s.
    const std::pair<int64_t, int64_t> cases[] = {
        {0, 0}, {999, 0}, {1000, 1}, {123456789, 123456}, {int64_t{1} << 40, (int64_t{1} << 40) / 1000}};
    for (const auto& [ms, seconds] : cases) {
        bridge->SetResult("elapsedRealtime", JavaValue::Long(ms));
        bridge->ClearCalls();
        EXPECT_EQ(NativeUtils::systemClockTime(), seconds) << ms;
        EXPECT_THAT(bridge->Transcript(),
                    ElementsAre(GetActivity, "activity.elapsedRealtime()", "release activity"));
    }
}

TEST_F(NativeUtilsTest, TheApiLevelIsReadFromTheBuildVersionAndLoggedWhenAskedForAsLevel) {
    SetApiLevel(31);
    EXPECT_EQ(NativeUtils::androidOSVersion(), 31);
    // Has to come before getAndroidApiLevel, which does log the number; androidOSVersion alone
    // must leave no trace.
    EXPECT_FALSE(log.Contains("31"));
    EXPECT_EQ(NativeUtils::getAndroidApiLevel(), 31);
    EXPECT_THAT(log.Messages(LogLevel::Debug), ElementsAre("31"));
    // Two reads for two calls: the level is not remembered, and no activity is needed to get it.
    EXPECT_THAT(bridge->Transcript(), ElementsAre(GetVersion, GetVersion));
}

TEST_F(NativeUtilsTest, OrientationRequestsCallTheActivity) {
    NativeUtils::forceOrientationLandscape();
    NativeUtils::forceOrientationPortrait();
    EXPECT_THAT(bridge->Transcript(),
                ElementsAre(GetActivity, "activity.forceOrientationLandscape()", "release activity",
                            GetActivity, "activity.forceOrientationPortrait()", "release activity"));
    // Set only after the successful calls have been compared. The throwing call has fetched the
    // activity by then and must still release it.
    bridge->SetFailure("forceOrientationPortrait", "java.lang.IllegalStateException");
    EXPECT_THROW(NativeUtils::forceOrientationPortrait(), JavaException);
    ExpectAllReleased("orientation");
}

TEST_F(NativeUtilsTest, TheReviewNotificationAlertAndDefaultVibrationCallsNeverTouchTheBridge) {
    EXPECT_FALSE(NativeUtils::enableReviewWindow());
    NativeUtils::reviewWindow("123456789");
    NativeUtils::InitNotification();
    NativeUtils::RegisterNotification();
    NativeUtils::ScheduleNotification(60, "title", "message", 1);
    NativeUtils::CancelAllNotifications();
    NativeUtils::ShowAlert("Disk full", "Free some space");
    NativeUtils::_Vibration();
    EXPECT_THAT(bridge->Transcript(), IsEmpty());
    // The list must match in full, so this one line comes from _Vibration and the other calls
    // above log nothing at debug level.
    EXPECT_THAT(log.Messages(LogLevel::Debug), ElementsAre("vibrate")) << "the device's default vibration";
}

TEST_F(NativeUtilsTest, OnTheDesktopStandInVibrationsAndSizesWorkAndLeaveNoReference) {
    auto desktop = std::make_shared<DesktopJavaBridge>();
    // The returned bridge can be dropped, since the fixture already holds the one that TearDown
    // restores.
    JavaBridge::SetCurrent(desktop);
    E().screen().SetSize(1125, 2436);

    // Played before any SetSdkInt. The first log line expected below has no one-shot in it, so the
    // desktop bridge starts on the plain path.
    NativeUtils::PlayVibrationOnceStrong();
    desktop->SetSdkInt(26);
    NativeUtils::PlayVibrationOnceStrong();
    desktop->SetSdkInt(29);
    NativeUtils::PlayVibrationOnceStrong();
    // Still at level 29, yet this kind logs a one-shot of 200 ms because it has no predefined
    // effect.
    NativeUtils::PlayVibrationTriple();
    EXPECT_EQ(NativeUtils::getHeight(), 2436);
    EXPECT_EQ(NativeUtils::getWidth(), 1125);
    // The time is not scripted here, so only its sign can be checked.
    EXPECT_GE(NativeUtils::systemClockTime(), 0);

    EXPECT_THAT(log.Messages(LogLevel::Debug),
                ElementsAre("vibrate 50 ms", "vibrate one-shot 50 ms", "vibrate EFFECT_HEAVY_CLICK",
                            "vibrate one-shot 200 ms"));
    // Covers all seven calls above, vibrations, sizes and clock together.
    EXPECT_EQ(desktop->liveReferenceCount(), 0);
}

} // namespace
} // namespace pelto
