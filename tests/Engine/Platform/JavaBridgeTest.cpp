/*
 * Checks the typed values, the bridge calls and the owning reference through which C++ code talks
 * to Java. The bridge and reference tests work on a RecordingJavaBridge: they script an activity
 * and results, make calls, then look at the transcript, at the references still open and at the
 * count of stale releases. Together these show whether a reference was given back once, twice or
 * not at all. One test swaps the bridge shared by the whole process and has to put the earlier one
 * back.
 */
#include "Engine/Platform/JavaBridge.h"

#include "Engine/Platform/DesktopJavaBridge.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/JavaRef.h"
#include "Engine/Platform/RecordingJavaBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(JavaValueTest, ReadsBackOnlyAsItsOwnType) {
    const JavaValue values[] = {JavaValue::Bool(true),  JavaValue::Int(7),    JavaValue::Long(7),
                                JavaValue::Float(7),    JavaValue::Double(7), JavaValue::String("7"),
                                JavaValue::Object({7}), JavaValue::Void()};
    for (const JavaValue& v : values) {
        // The order must follow the numbering of JavaType, since the loop below matches a type to
        // its read by position. The lambdas hold v by reference, so the array is built anew for
        // each value.
        const std::function<void()> reads[] = {
            [&] { v.AsBool(); },   [&] { v.AsInt(); },    [&] { v.AsLong(); },   [&] { v.AsFloat(); },
            [&] { v.AsDouble(); }, [&] { v.AsString(); }, [&] { v.AsObject(); },
        };
        for (int i = 0; i < 7; ++i) {
            // The readable types are numbered from 1: for Int(7) the type is 2, so only reads[1],
            // AsInt, may succeed. Void matches none of the seven and all its reads must throw.
            const bool own = static_cast<int>(v.type()) == i + 1;
            if (own) {
                EXPECT_NO_THROW(reads[i]()) << v.ToString();
            } else {
                EXPECT_THROW(reads[i](), JavaException) << v.ToString() << " read as type " << i + 1;
            }
        }
    }
    EXPECT_EQ(JavaValue::Long(50).AsLong(), 50);
    EXPECT_EQ(JavaValue::String("vibrator").AsString(), "vibrator");
    EXPECT_NE(JavaValue::Int(50), JavaValue::Long(50)) << "an int is not a long";
}

TEST(JavaValueTest, PrintsAsJavaSourceWould) {
    // The suffixes and quotes keep apart values that would otherwise look alike in a transcript,
    // such as 50 and 50L. An empty handle is Java's null and prints as such, not as an object with
    // a number.
    const std::pair<JavaValue, const char*> cases[] = {
        {JavaValue::Void(), "void"},
        {JavaValue::Bool(false), "false"},
        {JavaValue::Int(-1), "-1"},
        {JavaValue::Long(50), "50L"},
        {JavaValue::Float(1125.9f), "1125.9f"},
        {JavaValue::Double(0.5), "0.5d"},
        {JavaValue::String("vibrator"), "\"vibrator\""},
        {JavaValue::Object({3}), "object#3"},
        {JavaValue::Object({}), "null"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.ToString(), text);
    }
}

TEST(JavaBridgeTest, AResultOfAnotherTypeThanAskedThrowsAndGivesBackTheReferenceItCarried) {
    RecordingJavaBridge bridge;
    const JavaObject activity = bridge.SetActivity().AsObject();
    (void)activity;
    // Neither result fits the Int asked for below, but only this one carries a reference. The
    // float leaves nothing to give back.
    bridge.SetResult("getVibrator", bridge.DefineObject("vibrator"));
    bridge.SetResult("getHeightPixels", JavaValue::Float(10));
    JavaRef held(bridge, bridge.GetActivity());

    try {
        // The mismatch shows only once the answer has arrived with a new reference to the
        // vibrator. The caller gets an exception instead of that handle, so the bridge itself must
        // release it.
        bridge.Call(held.get(), "getVibrator", JavaType::Int);
        FAIL() << "an object read as int";
    } catch (const JavaException& e) {
        EXPECT_THAT(e.what(), HasSubstr("getVibrator"));
    }
    EXPECT_THROW(bridge.Call(held.get(), "getHeightPixels", JavaType::Int), JavaException);
    EXPECT_THROW(bridge.GetStaticField(JavaBridge::PlayerClass, JavaBridge::ActivityField, JavaType::Void),
                 JavaException);
    // Given back here rather than at the end of the scope, so that anything still open below could
    // only come from one of the failed calls.
    held.Reset();
    EXPECT_THAT(bridge.OpenReferences(), IsEmpty());
    EXPECT_EQ(bridge.staleReleases(), 0);
}

TEST(JavaBridgeTest, ACallOnNullThrowsWithoutReachingJavaAndReleasingNullDoesNothing) {
    RecordingJavaBridge bridge;
    // A Void call needs no scripted result, so the missing script cannot be what throws here: it
    // is the null target.
    EXPECT_THROW(bridge.Call(JavaObject{}, "vibrate", JavaType::Void), JavaException);
    bridge.Release(JavaObject{});
    EXPECT_THAT(bridge.Transcript(), IsEmpty());
    EXPECT_EQ(bridge.staleReleases(), 0);
}

TEST(JavaBridgeTest, TheActivityIsReadFromThePlayerClassOnEveryCall) {
    RecordingJavaBridge bridge;
    bridge.SetActivity("activity");
    const JavaObject first = bridge.GetActivity();
    // The inequality compares handles, not Java objects: both stand for the same activity, and
    // each needs a Release of its own.
    const JavaObject second = bridge.GetActivity();
    EXPECT_NE(first, second) << "each read is a reference of its own";
    bridge.Release(first);
    bridge.Release(second);
    EXPECT_THAT(bridge.Transcript(), ElementsAre("get org.pelto.engine.PeltoPlayer.currentActivity",
                                                 "get org.pelto.engine.PeltoPlayer.currentActivity",
                                                 "release activity", "release activity"));
}

TEST(JavaBridgeTest, TheCurrentBridgeIsTheDesktopOneUntilAnotherIsSet) {
    auto recording = std::make_shared<RecordingJavaBridge>();
    // SetCurrent returns the bridge it replaces. The check below counts on no earlier test having
    // left another bridge in place.
    const std::shared_ptr<JavaBridge> before = JavaBridge::SetCurrent(recording);
    EXPECT_NE(dynamic_cast<DesktopJavaBridge*>(before.get()), nullptr);
    EXPECT_EQ(&JavaBridge::Current(), recording.get());

    EXPECT_EQ(JavaBridge::SetCurrent(nullptr), recording);
    EXPECT_NE(dynamic_cast<DesktopJavaBridge*>(&JavaBridge::Current()), nullptr)
        << "null brings back a desktop stand-in";
    // Puts back the very instance found at the start, because the current bridge outlives this
    // test.
    JavaBridge::SetCurrent(before);
}

TEST(JavaRefTest, GivesItsReferenceBackOnceWhicheverWayTheScopeEnds) {
    RecordingJavaBridge bridge;
    bridge.SetActivity("activity");

    { JavaRef ref(bridge, bridge.GetActivity()); }
    EXPECT_THROW(
        {
            JavaRef ref(bridge, bridge.GetActivity());
            throw std::runtime_error("fails half way");
        },
        std::runtime_error);
    {
        JavaRef a(bridge, bridge.GetActivity());
        // Two references pass through three owners: a's goes to b and then to c, which first drops
        // its own. At the end of the scope only c has one to release.
        JavaRef b(std::move(a));
        JavaRef c(bridge, bridge.GetActivity());
        c = std::move(b); // c's own reference goes now
        EXPECT_FALSE(a);
        EXPECT_TRUE(c);
    }
    JavaObject kept;
    {
        JavaRef ref(bridge, bridge.GetActivity());
        // Take leaves ref empty, so its destructor releases nothing and the handle must be
        // released by hand. Of the five references opened in this test, it is the only one still
        // out.
        kept = ref.Take();
    }
    EXPECT_THAT(bridge.OpenReferences(), ElementsAre("activity")) << "a taken reference is not released";
    bridge.Release(kept);
    EXPECT_THAT(bridge.OpenReferences(), IsEmpty());
    EXPECT_EQ(bridge.staleReleases(), 0);
}

} // namespace
} // namespace pelto
