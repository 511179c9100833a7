/*
 * Pins down the scripted bridge that other tests rely on in place of a real Java side. A test
 * first defines objects and scripts results, fields, constructors or failures, then makes calls;
 * the bridge answers from the script, writes down each call and tracks every reference it hands
 * out. The tests cover the record itself, the reference count, what happens without a script,
 * scripted failures and the objects a script may name.
 */
#include "Engine/Platform/RecordingJavaBridge.h"

#include "Engine/Platform/JavaException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(RecordingJavaBridgeTest, RecordsEveryCallInOrderWithItsArgumentsAndAnswersFromTheScript) {
    RecordingJavaBridge bridge;
    bridge.SetActivity("activity");
    bridge.SetStaticField("android.os.Build$VERSION", "SDK_INT", JavaValue::Int(29));
    // Results are scripted by method name alone, without a class, so one table serves instance and
    // static calls: createOneShot below is answered through CallStatic. Fields need class and
    // name, constructors only the class.
    bridge.SetResult("getSystemService", bridge.DefineObject("vibrator"));
    bridge.SetResult("createOneShot", bridge.DefineObject("effect"));
    bridge.SetConstructor("org.example.Share", bridge.DefineObject("share"));

    const JavaObject activity = bridge.GetActivity();
    const JavaObject vibrator =
        bridge.Call(activity, "getSystemService", JavaType::Object, {JavaValue::String("vibrator")})
            .AsObject();
    EXPECT_EQ(bridge.GetStaticField("android.os.Build$VERSION", "SDK_INT", JavaType::Int).AsInt(), 29);
    const JavaObject effect = bridge
                                  .CallStatic("android.os.VibrationEffect", "createOneShot", JavaType::Object,
                                              {JavaValue::Long(50), JavaValue::Int(-1)})
                                  .AsObject();
    bridge.Call(vibrator, "vibrate", JavaType::Void, {JavaValue::Object(effect)});
    const JavaObject share = bridge.NewObject("org.example.Share");
    bridge.Call(share, "createChooser", JavaType::Void, {JavaValue::String("hi"), JavaValue::String("")});
    // The order differs from the one in which the references were obtained, and the transcript
    // must repeat it as it is.
    for (JavaObject o : {effect, vibrator, activity, share}) {
        bridge.Release(o);
    }

    // Objects appear under the name given to DefineObject, both as target and as argument, so the
    // expected text does not depend on handle numbers.
    EXPECT_THAT(bridge.Transcript(),
                ElementsAre("get org.pelto.engine.PeltoPlayer.currentActivity",
                            "activity.getSystemService(\"vibrator\")", "get android.os.Build$VERSION.SDK_INT",
                            "static android.os.VibrationEffect.createOneShot(50L, -1)",
                            "vibrator.vibrate(effect)", "new org.example.Share()",
                            "share.createChooser(\"hi\", \"\")", "release effect", "release vibrator",
                            "release activity", "release share"));
    // Records count from 0: the activity, getSystemService and SDK_INT come first, which makes
    // createOneShot number 3.
    const auto& call = bridge.Calls()[3];
    EXPECT_EQ(call.kind, RecordingJavaBridge::Record::Kind::CallStatic);
    EXPECT_EQ(call.target, "android.os.VibrationEffect");
    EXPECT_EQ(call.member, "createOneShot");
    EXPECT_THAT(call.args, ElementsAre(JavaValue::Long(50), JavaValue::Int(-1)));
    EXPECT_EQ(call.result, JavaType::Object);
    EXPECT_THAT(bridge.OpenReferences(), IsEmpty());
}

TEST(RecordingJavaBridgeTest, KeepsCountOfReferencesSoLeaksAndDoubleReleasesShow) {
    RecordingJavaBridge bridge;
    bridge.SetActivity("activity");
    // Both handles stand for one object, so its name is listed twice while both are open.
    const JavaObject a = bridge.GetActivity();
    const JavaObject b = bridge.GetActivity();
    EXPECT_THAT(bridge.OpenReferences(), ElementsAre("activity", "activity"));
    bridge.Release(a);
    EXPECT_THAT(bridge.OpenReferences(), ElementsAre("activity"));
    // Releasing the same handle again does not throw. It is only counted, so a test has to look at
    // staleReleases to notice it.
    bridge.Release(a);
    EXPECT_EQ(bridge.staleReleases(), 1);
    EXPECT_THROW(bridge.Call(a, "getHeightPixels", JavaType::Float), JavaException)
        << "a released reference cannot be used";
    bridge.Release(b);
    EXPECT_THAT(bridge.OpenReferences(), IsEmpty());
}

TEST(RecordingJavaBridgeTest, UnscriptedMembersThrowNamingThemExceptVoidMethods) {
    RecordingJavaBridge bridge;
    bridge.SetActivity();
    const JavaObject activity = bridge.GetActivity();

    // A Void method has no answer to give, so a missing script is no obstacle, for instance and
    // static methods alike.
    EXPECT_NO_THROW(bridge.Call(activity, "forceOrientationPortrait", JavaType::Void));
    EXPECT_NO_THROW(bridge.CallStatic("some.Class", "reset", JavaType::Void));
    try {
        bridge.Call(activity, "getHeightPixels", JavaType::Float);
        // FAIL ends the test by returning, not by throwing, so the catch below cannot swallow it.
        FAIL();
    } catch (const JavaException& e) {
        EXPECT_THAT(e.what(), HasSubstr("getHeightPixels"));
    }
    try {
        bridge.GetStaticField("android.os.Build$VERSION", "SDK_INT", JavaType::Int);
        FAIL();
    } catch (const JavaException& e) {
        // A field is reported with its class, since the script is keyed by both.
        EXPECT_THAT(e.what(), HasSubstr("android.os.Build$VERSION.SDK_INT"));
    }
    EXPECT_THROW(bridge.CallStatic("some.Class", "count", JavaType::Int), JavaException);
    EXPECT_THROW(bridge.NewObject("some.Class"), JavaException);
    bridge.Release(activity);
    // Eight records: reading the activity, two Void calls, the four calls that threw outside and
    // inside try blocks, and the release, which counts as a call too.
    EXPECT_EQ(bridge.Calls().size(), 8u) << "failed calls are recorded too";
}

TEST(RecordingJavaBridgeTest, AScriptedFailureIsRecordedThenThrown) {
    RecordingJavaBridge bridge;
    bridge.SetActivity();
    bridge.SetResult("getHeightPixels", JavaValue::Float(1));
    // The method now has both a result and a failure, and the failure wins.
    bridge.SetFailure("getHeightPixels", "java.lang.IllegalStateException: gone");
    // Failures go by member name alone, so this one also hits a static field without naming its
    // class.
    bridge.SetFailure("SDK_INT", "no field");
    const JavaObject activity = bridge.GetActivity();

    try {
        bridge.Call(activity, "getHeightPixels", JavaType::Float);
        FAIL();
    } catch (const JavaException& e) {
        // The scripted text arrives unchanged, with no member name added.
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: gone");
    }
    EXPECT_THROW(bridge.GetStaticField("android.os.Build$VERSION", "SDK_INT", JavaType::Int), JavaException);
    bridge.Release(activity);
    EXPECT_THAT(bridge.Transcript(),
                ElementsAre("get org.pelto.engine.PeltoPlayer.currentActivity", "activity.getHeightPixels()",
                            "get android.os.Build$VERSION.SDK_INT", "release activity"));
}

TEST(RecordingJavaBridgeTest, RefusesScriptedObjectsItDidNotDefine) {
    RecordingJavaBridge bridge;
    // No DefineObject call gave out handle 42, so the script is refused when it is set and not
    // later, when a call would use it.
    EXPECT_THROW(bridge.SetResult("getSystemService", JavaValue::Object({42})), std::invalid_argument);
    // Null is refused here but accepted from a method below: in Java a method may return null,
    // while new always yields an object.
    EXPECT_THROW(bridge.SetConstructor("some.Class", JavaValue::Object({})), std::invalid_argument);
    EXPECT_NO_THROW(bridge.SetResult("getSystemService", JavaValue::Object({}))) << "null is a fine answer";
}

} // namespace
} // namespace pelto
