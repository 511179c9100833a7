/*
 * Runs the game's device, share and vibration code through the real JNI bridge on a desktop JVM,
 * where a Java class stands in for the phone. Each test sets up that phone by static calls, acts
 * through the game's own classes, and reads back what the phone recorded. One JVM serves all
 * tests, so SetUp puts the phone back to its start and TearDown checks that no Java reference is
 * left and that the JVM printed no warning. Messages from Java arrive at once on the game's
 * thread, and otherwise wait until they are delivered.
 */
#include "Engine/Platform/Backend/Jni/JniJavaBridge.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Platform/Backend/Jni/JavaVirtualMachine.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/JavaRef.h"
#include "Engine/Storage/Files.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Device/NativeUtils.h"
#include "Lib/Device/ShareManager.h"
#include "Lib/Device/VibrationManager.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jni.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Read by the sanitizers' leak checker: the JVM's own allocations live as long as the process, since
// it is never started twice; leaks of ours are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* Device = "org.pelto.testing.DesktopDevice";

// Started on first use and kept for the life of the process: HotSpot starts once per process.
JavaVirtualMachine& Vm() {
    // The pointer is released from its owner on purpose: nothing destroys the VM at exit, and a
    // second start would be refused. The checkJni option brings the warnings that TearDown looks
    // for.
    static JavaVirtualMachine* vm = JavaVirtualMachine::Create(JavaVirtualMachine::Options{
                                                                   .classPath = {PELTO_JNI_CLASSPATH},
                                                                   .checkJni = true,
                                                                   // Leaves the signals to the process.
                                                                   .extraOptions = {"-Xrs", "-Xmx64m"},
                                                               })
                                        .release();
    return *vm;
}

// The game's real callers over the JNI bridge, on the desktop JVM with the game's activity running on
// the stand-in phone. Each test ends with every reference given back and nothing reported by the
// JVM's own checks of the JNI calls.
class JniJavaBridgeTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The storage manager is static and would carry values over from the test before, so it is
        // cleared before the engine boots on the new folder.
        PeltoStorageManager::Reset();
        Boot(EngineOptions{.dataFolder = dir.path()});
        bridge = std::make_shared<JniJavaBridge>(Vm());
        previous = JavaBridge::SetCurrent(bridge);
        Call("reset");
        // The launch hands out a reference to the activity. The temporary JavaRef gives it back at
        // the end of the statement; otherwise each test would end with one reference too many.
        JavaRef(*bridge, bridge->CallStatic(Device, "launch", JavaType::Object).AsObject());
        // Drops what the JVM printed up to here, so that TearDown judges only this test.
        JavaVirtualMachine::TakeOutput();
    }
    void TearDown() override {
        // The engine first: the share component gives its activity object back as it goes.
        EngineFixture::TearDown();
        EXPECT_EQ(bridge->liveReferenceCount(), 0);
        EXPECT_THAT(JavaVirtualMachine::TakeOutput(), Not(HasSubstr("WARNING")));
        // The old bridge comes back only after the engine is gone, since its components still use
        // this one while they are torn down.
        JavaBridge::SetCurrent(previous);
        PeltoStorageManager::Reset();
    }

    void Call(const char* method, const std::vector<JavaValue>& args = {}) {
        bridge->CallStatic(Device, method, JavaType::Void, args);
    }
    std::string Text(const char* method) {
        return bridge->CallStatic(Device, method, JavaType::String).AsString();
    }
    int RequestedOrientation() {
        // GetActivity hands out a reference of its own, which the JavaRef returns when the method
        // ends.
        const JavaRef activity(*bridge, bridge->GetActivity());
        return bridge->Call(activity.get(), "getRequestedOrientation", JavaType::Int).AsInt();
    }

    ShareManager& MakeShareManager() {
        E().scenes().Register("Main", [](Scene&) {
            // Java addresses its messages by object name, so the share component must sit on an
            // object with just this name to hear a result.
            SceneObject::Create(ShareManager::MessageObjectName).AddComponent<ShareManager>();
        });
        SceneManager::LoadScene("Main");
        // The scene has to be loaded and its component awake before Instance() is dereferenced.
        Step();
        return *ShareManager::Instance();
    }

    std::string WriteImage() {
        const std::string path = dir.path().string() + "/shot.png";
        // The first bytes of a PNG signature are enough, because the tests compare the path that
        // is passed on and not the picture.
        Files::WriteAllTextAtomic(path, "\x89PNG");
        return path;
    }

    test::TempDir dir;
    std::shared_ptr<JniJavaBridge> bridge;
    std::shared_ptr<JavaBridge> previous;
};

TEST_F(JniJavaBridgeTest, SizesClockAndApiLevelAreReadFromTheRunningActivity) {
    Call("setDisplay", {JavaValue::Int(1080), JavaValue::Int(2340), JavaValue::Float(2.625f)});
    Call("setElapsedRealtime", {JavaValue::Long(123'456'789)});
    Call("setSdkInt", {JavaValue::Int(31)});

    EXPECT_EQ(NativeUtils::getWidth(), 1080);
    EXPECT_EQ(NativeUtils::getHeight(), 2340);
    // Density-independent points, truncated: 411.43 and 891.43.
    EXPECT_EQ(NativeUtils::getPointWidth(), 411);
    EXPECT_EQ(NativeUtils::getPointHeight(), 891);
    // Milliseconds become whole seconds by cutting off the rest: 123,456,789 gives 123,456 and not
    // 123,457.
    EXPECT_EQ(NativeUtils::systemClockTime(), 123'456);
    EXPECT_EQ(NativeUtils::androidOSVersion(), 31);
    EXPECT_EQ(NativeUtils::getAndroidApiLevel(), 31);
}

TEST_F(JniJavaBridgeTest, OrientationRequestsReachTheActivity) {
    // On Android -1 means that no orientation has been asked for.
    EXPECT_EQ(RequestedOrientation(), -1);
    NativeUtils::forceOrientationLandscape();
    EXPECT_EQ(RequestedOrientation(), 6); // SCREEN_ORIENTATION_SENSOR_LANDSCAPE
    NativeUtils::forceOrientationPortrait();
    EXPECT_EQ(RequestedOrientation(), 7); // SCREEN_ORIENTATION_SENSOR_PORTRAIT
}

TEST_F(JniJavaBridgeTest, EachVibrationTakesThePathOfItsApiLevel) {
    struct Case {
        int level;
        VibrationType type;
        const char* played;
    };
    // Below API 26 the vibrator gets a bare duration, and from 26 a one-shot effect, where
    // amplitude -1 is Android's default strength. From 29 the types with a predefined effect use
    // that, while DoubleWeak and Triple stay one-shots. The levels 25, 26, 28 and 29 hold both
    // sides of each border.
    const Case cases[] = {
        {25, VibrationType::OnceStrong, "vibrate 50 ms"},
        {21, VibrationType::Triple, "vibrate 200 ms"},
        {26, VibrationType::OnceStrong, "vibrate one-shot 50 ms amplitude -1"},
        {28, VibrationType::Once, "vibrate one-shot 20 ms amplitude -1"},
        {29, VibrationType::OnceStrong, "vibrate predefined 5"},
        {29, VibrationType::Once, "vibrate predefined 0"},
        {30, VibrationType::OnceWeak, "vibrate predefined 2"},
        {33, VibrationType::DoubleStrong, "vibrate predefined 1"},
        {26, VibrationType::DoubleWeak, "vibrate one-shot 100 ms amplitude -1"},
        {34, VibrationType::DoubleWeak, "vibrate one-shot 100 ms amplitude -1"},
        {29, VibrationType::Triple, "vibrate one-shot 200 ms amplitude -1"},
        {30, VibrationType::None, ""},
    };
    for (const Case& c : cases) {
        Call("setSdkInt", {JavaValue::Int(c.level)});
        NativeUtils::PlayVibration(c.type);
        // Taking the list also empties it, so each case sees only its own entry, and None must
        // leave an empty text.
        EXPECT_EQ(Text("takeVibrations"), c.played)
            << "API " << c.level << ", type " << static_cast<int>(c.type);
        EXPECT_EQ(bridge->liveReferenceCount(), 0);
    }
}

TEST_F(JniJavaBridgeTest, TheVibrationSwitchKeepsRequestsFromTheVibrator) {
    Call("setSdkInt", {JavaValue::Int(29)});
    VibrationManager& manager = SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();
    manager.PlayVibrationTriple();
    EXPECT_EQ(Text("takeVibrations"), "vibrate one-shot 200 ms amplitude -1");
    // The switch is turned off after one request went through, so the silence that follows comes
    // from the switch and not from a vibrator that never worked.
    manager.SaveEnable(false);
    manager.PlayVibrationTriple();
    manager.PlayVibration(VibrationType::Once);
    EXPECT_EQ(Text("takeVibrations"), "");
}

TEST_F(JniJavaBridgeTest, ASharesOutcomeReachesTheGamesShareObject) {
    ShareManager& share = MakeShareManager();
    const std::string image = WriteImage();
    const std::string missing = dir.path().string() + "/none.png";
    // This is the only app on the phone, which is why the Facebook share below has to fail.
    Call("install", {JavaValue::String("com.twitter.android")});

    std::vector<bool> heard;
    auto listen = [&heard](bool ok) { heard.push_back(ok); };
    // Text beyond ASCII and beyond the basic plane crosses intact both ways.
    share.ShareTwitter("snow ☃ 🎳", image, listen);
    EXPECT_EQ(Text("takeStartedIntents"), "android.intent.action.SEND pkg=com.twitter.android type=image/png "
                                          "TEXT=snow ☃ 🎳 STREAM=file://" +
                                              image);
    // No such app on the phone.
    share.ShareFacebook("ignored", image, listen);
    share.ShareTwitter("hi", missing, listen);
    // The chooser takes no listener, yet its outcome is heard as well: the one from the share
    // before is still in place.
    share.CreateChooser("pins", image);
    // In order: Twitter succeeds, Facebook is not installed, the picture is missing, the chooser
    // opens.
    EXPECT_THAT(heard, ElementsAre(true, false, false, true));
    // The first intent was taken above and the two failed shares started none, so only the chooser
    // is left.
    EXPECT_EQ(Text("takeStartedIntents"), "android.intent.action.CHOOSER INTENT=[android.intent.action.SEND "
                                          "type=image/png TEXT=pins STREAM=file://" +
                                              image + "]");
}

TEST_F(JniJavaBridgeTest, AShareWithNoRunningActivityFails) {
    ShareManager& share = MakeShareManager();
    // Ends the activity that SetUp launched, after the share component has been made.
    Call("reset");
    std::vector<bool> heard;
    share.ShareTwitter("hi", WriteImage(), [&heard](bool ok) { heard.push_back(ok); });
    EXPECT_THAT(heard, ElementsAre(false));
}

TEST_F(JniJavaBridgeTest, MessagesFromAnotherJavaThreadWaitForTheGamesNextDelivery) {
    ShareManager& share = MakeShareManager();
    std::vector<bool> heard;
    share.callback = [&heard](bool ok) { heard.push_back(ok); };
    Call("sendFromAnotherThread", {JavaValue::String(ShareManager::MessageObjectName),
                                   JavaValue::String(ShareManager::ResultMethod), JavaValue::String("0")});
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(bridge->DeliverPendingMessages(), 1);
    EXPECT_THAT(heard, ElementsAre(true));
    // A delivered message is gone, so a second delivery finds nothing.
    EXPECT_EQ(bridge->DeliverPendingMessages(), 0);
}

TEST_F(JniJavaBridgeTest, OffTheGamesThreadEvenAShareFromTheGameWaitsForDelivery) {
    ShareManager& share = MakeShareManager();
    Call("install", {JavaValue::String("com.twitter.android")});
    std::vector<bool> heard;
    // The bridge takes the calling thread as the game's thread. Once this short-lived thread has
    // claimed the part, the test's own thread counts as a foreign one and its results are queued.
    std::thread elsewhere([this] { bridge->SetGameThread(); });
    elsewhere.join();
    share.ShareTwitter("hi", WriteImage(), [&heard](bool ok) { heard.push_back(ok); });
    EXPECT_THAT(heard, IsEmpty());
    // The claim must come back to this thread before the queue is delivered.
    bridge->SetGameThread();
    EXPECT_EQ(bridge->DeliverPendingMessages(), 1);
    EXPECT_THAT(heard, ElementsAre(true));
}

TEST_F(JniJavaBridgeTest, JavaFailuresBecomeJavaExceptionsWithJavasOwnText) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    JavaBridge& b = *bridge;
    // Each message is looked for as a part of the exception's text. The one for the vibrate
    // overloads stops right after the "#", so what follows it is left open.
    const Case cases[] = {
        {"a thrown exception", [] { NativeUtils::_VibrationAndroid(NativeUtils::vEffectOneShot, 0); },
         "java.lang.IllegalArgumentException: timing must be positive, got 0"},
        {"a missing class", [&b] { b.GetStaticField("org.pelto.Nowhere", "x", JavaType::Int); },
         "java.lang.ClassNotFoundException: org.pelto.Nowhere"},
        {"a missing method",
         [&b] {
             const JavaRef activity(b, b.GetActivity());
             b.Call(activity.get(), "getDepthPixels", JavaType::Float);
         },
         "getDepthPixels(): no public instance member takes these arguments"},
        {"a result of another type",
         [&b] {
             const JavaRef activity(b, b.GetActivity());
             b.Call(activity.get(), "getHeightPixels", JavaType::Int);
         },
         "getHeightPixels() gives a Java float, asked for int"},
        {"a field of another type",
         [&b] { b.GetStaticField(NativeUtils::BuildVersionClass, "SDK_INT", JavaType::Long); },
         "android.os.Build$VERSION.SDK_INT is a Java int field, asked for long"},
        {"text that is not UTF-8",
         [&b] { b.CallStatic(Device, "install", JavaType::Void, {JavaValue::String("bad \xff")}); },
         "not valid UTF-8 (at byte 4)"},
        {"an object of a class no overload takes",
         [&b] {
             const JavaRef activity(b, b.GetActivity());
             const JavaRef vibrator(b, b.Call(activity.get(), "getSystemService", JavaType::Object,
                                              {JavaValue::String("vibrator")})
                                           .AsObject());
             b.Call(vibrator.get(), "vibrate", JavaType::Void, {JavaValue::Object(activity.get())});
         },
         "android.os.Vibrator.vibrate(object#"},
        {"a released object",
         [&b] {
             // A plain JavaObject and no JavaRef, because the case releases it by hand and then
             // uses it.
             const JavaObject activity = b.GetActivity();
             b.Release(activity);
             b.Call(activity, "getHeightPixels", JavaType::Float);
         },
         "was released or never handed out"},
    };
    Call("setSdkInt", {JavaValue::Int(26)});
    for (const Case& c : cases) {
        try {
            c.call();
            // This records the failure without leaving the loop, so the other cases still run.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const JavaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name;
        }
        // The exception unwinds through the JavaRefs of the case, so a failed call may not leave a
        // reference behind either.
        EXPECT_EQ(bridge->liveReferenceCount(), 0) << c.name;
    }
    // With no activity running, a call on it fails as Java would.
    Call("reset");
    EXPECT_THROW(NativeUtils::getWidth(), JavaException);
}

TEST_F(JniJavaBridgeTest, AFailureOfTheGamesHandlerReachesTheCallerOfTheShare) {
    ShareManager& share = MakeShareManager();
    Call("install", {JavaValue::String("com.twitter.android")});
    try {
        // The handler runs inside the Java call that the share makes, so its C++ exception crosses
        // into Java as an IllegalStateException and comes back as a JavaException. The text keeps
        // both the outer call with its arguments and the handler's own words.
        share.ShareTwitter("hi", WriteImage(), [](bool) { throw std::runtime_error("the handler broke"); });
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_THAT(e.what(), HasSubstr("postTwitterOrFacebook(true, \"hi\", \"\", "));
        EXPECT_THAT(e.what(), HasSubstr("java.lang.IllegalStateException: the handler broke"));
    }
}

TEST_F(JniJavaBridgeTest, ASecondVmInTheProcessIsRefusedClearly) {
    try {
        // SetUp has already started the one VM, so this is a second start even when the test runs
        // alone.
        JavaVirtualMachine::Create({});
        ADD_FAILURE() << "a second VM started";
    } catch (const JavaException& e) {
        EXPECT_THAT(e.what(), HasSubstr("already runs in this process"));
    }
}

TEST_F(JniJavaBridgeTest, TenThousandCallsLeaveNoReferenceBehind) {
    Call("setDisplay", {JavaValue::Int(1080), JavaValue::Int(1920), JavaValue::Float(3.0f)});
    Call("setSdkInt", {JavaValue::Int(29)});
    for (int i = 0; i < 10'000; ++i) {
        ASSERT_EQ(NativeUtils::getWidth(), 1080);
        // At API 29 the two types take different paths, a predefined effect and a one-shot, so
        // both are run 5,000 times.
        NativeUtils::PlayVibration(i % 2 ? VibrationType::OnceStrong : VibrationType::Triple);
    }
    EXPECT_EQ(bridge->liveReferenceCount(), 0);
    const std::string played = Text("takeVibrations");
    // The entries are joined by line breaks, so 10,000 of them have 9,999 breaks between them.
    EXPECT_EQ(std::count(played.begin(), played.end(), '\n'), 9'999);
    EXPECT_THAT(JavaVirtualMachine::TakeOutput(), Not(HasSubstr("JNI local refs")));
}

// The check the test above relies on: native code that keeps more local references than it made room
// for is reported by the JVM on its output.
TEST_F(JniJavaBridgeTest, TheJvmReportsLocalReferencesLeftBehind) {
    JNIEnv* env = nullptr;
    ASSERT_EQ(static_cast<JavaVM*>(Vm().handle())->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6),
              JNI_OK);
    // The frame makes room for 16 references and the loop keeps 100, which is what the JVM's check
    // has to notice.
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    for (int i = 0; i < 100; ++i) {
        env->NewStringUTF("kept");
    }
    // Popping the frame frees all of them. Taking the output on the next line also removes the
    // provoked report, which TearDown would otherwise find.
    env->PopLocalFrame(nullptr);
    EXPECT_THAT(JavaVirtualMachine::TakeOutput(), HasSubstr("JNI local refs: "));
}

TEST_F(JniJavaBridgeTest, AThreadTheVmHasNotSeenIsAttachedForItsCalls) {
    Call("setDisplay", {JavaValue::Int(720), JavaValue::Int(1280), JavaValue::Float(2.0f)});
    Call("setSdkInt", {JavaValue::Int(27)});
    int width = 0, level = 0;
    // The second round brings a new thread after the first has ended, so attaching has to work
    // more than once.
    for (int run = 0; run < 2; ++run) {
        std::thread worker([&width, &level] {
            width = NativeUtils::getWidth();
            level = NativeUtils::androidOSVersion();
        });
        // The join comes before the checks, so the two numbers need no lock.
        worker.join();
        EXPECT_EQ(width, 720);
        EXPECT_EQ(level, 27);
    }
}

} // namespace
} // namespace pelto
