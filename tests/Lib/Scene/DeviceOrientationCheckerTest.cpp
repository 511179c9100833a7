/*
 * Runs a DeviceOrientationChecker against three inputs the tests control: the engine's screen
 * size, the sensor value and the display size answered by a recording Java bridge. Make sets the
 * sizes, builds the scene and steps until the checker has started; its listeners write what they
 * receive to `events`. Tests then change an input, step a frame and compare events, scaler and
 * camera values or the recorded Java calls. Screen and display have to be changed together unless
 * a disagreement is wanted, because the checker then turns the activity instead of raising events.
 */
#include "Lib/Scene/DeviceOrientationChecker.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

using O = DeviceOrientation;

// A checker with two scalers and one camera, built in a scene so its fields are set before it wakes;
// the Java side answers the real display size.
class DeviceOrientationCheckerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The bridge is a process-wide setting, so the old one is kept and put back in TearDown;
        // otherwise later tests would go on talking to this recorder.
        previous = JavaBridge::SetCurrent(bridge);
        bridge->SetActivity("activity");
        SetDisplay(540, 960);
    }
    void TearDown() override {
        JavaBridge::SetCurrent(previous);
        EngineFixture::TearDown();
    }

    void SetDisplay(float width, float height) {
        bridge->SetResult("getWidthPixels", JavaValue::Float(width));
        bridge->SetResult("getHeightPixels", JavaValue::Float(height));
    }

    // Builds the checker (and starts it) on a screen of that size.
    DeviceOrientationChecker& Make(int width, int height, std::vector<float> autoMatch = {-1, 0}) {
        E().screen().SetSize(width, height);
        SetDisplay(static_cast<float>(width), static_cast<float>(height));
        // The list is captured by value because the registered builder outlives this call. The
        // default {-1, 0} covers both kinds of entry: on a tall screen -1 lets the checker work
        // out the match, while 0 is taken as it is.
        E().scenes().Register("Main", [this, autoMatch](Scene&) {
            SceneObject& o = SceneObject::Create("Checker");
            first = &o.AddComponent<CanvasScaler>();
            second = &SceneObject::Create("Second").AddComponent<CanvasScaler>();
            camera = &SceneObject::Create("Camera").AddComponent<Camera>();
            // Both start at 0.5, a value the fitted results differ from, so an untouched scaler
            // can be recognised.
            first->matchWidthOrHeight = second->matchWidthOrHeight = 0.5f;
            auto& c = o.AddComponent<DeviceOrientationChecker>();
            c.canvasScalerArray = {first, second};
            c.autoMatchArray = autoMatch;
            c.cameraArray = {camera};
            c.onChangeDeviceOrientation.AddListener([this](O v) { events.push_back("change " + Name(v)); });
            c.onChangeToDeviceOrientationPortrait.AddListener(
                [this](O v) { events.push_back("portrait " + Name(v)); });
            c.onChangeToDeviceOrientationLandscape.AddListener(
                [this](O v) { events.push_back("landscape " + Name(v)); });
            checker = &c;
        });
        SceneManager::LoadScene("Main");
        // `checker` is set by the builder, so it may be used only after the scene has been built;
        // these frames also let the checker start.
        Step(2);
        return *checker;
    }

    // Events carry the enum's number: here 1 is Portrait, 2 PortraitUpsideDown and 3
    // LandscapeLeft.
    static std::string Name(O o) { return std::to_string(static_cast<int>(o)); }

    std::shared_ptr<RecordingJavaBridge> bridge = std::make_shared<RecordingJavaBridge>();
    std::shared_ptr<JavaBridge> previous;
    CanvasScaler* first = nullptr;
    CanvasScaler* second = nullptr;
    Camera* camera = nullptr;
    DeviceOrientationChecker* checker = nullptr;
    std::vector<std::string> events;
};

TEST_F(DeviceOrientationCheckerTest, TheSizeDecidesUprightOrSidewaysAndTheSensorOnlyTheDirection) {
    // This size is what the checker remembers. No frame runs in the loop, so the cases lying flat
    // are all compared with 1000 x 2000.
    DeviceOrientationChecker& c = Make(1000, 2000);
    struct Case {
        O sensor;
        int width, height;
        O stored; // the checker's current orientation
        O expected;
    };
    for (const Case& k : {
             Case{O::Portrait, 1000, 2000, O::Portrait, O::Portrait},
             Case{O::Portrait, 2000, 1000, O::Portrait, O::LandscapeLeft},
             Case{O::LandscapeLeft, 1000, 2000, O::Portrait, O::Portrait},
             Case{O::PortraitUpsideDown, 1000, 2000, O::Portrait, O::PortraitUpsideDown},
             Case{O::PortraitUpsideDown, 2000, 1000, O::Portrait, O::LandscapeLeft},
             Case{O::LandscapeRight, 2000, 1000, O::Portrait, O::LandscapeRight},
             Case{O::LandscapeRight, 1000, 2000, O::Portrait, O::Portrait},
             // Lying flat: the last orientation holds while the size stays, else the size decides.
             Case{O::FaceUp, 1000, 2000, O::PortraitUpsideDown, O::PortraitUpsideDown},
             Case{O::FaceUp, 1000, 2000, O::LandscapeRight, O::LandscapeRight},
             Case{O::FaceUp, 2000, 1000, O::PortraitUpsideDown, O::LandscapeLeft},
             Case{O::FaceDown, 1001, 2000, O::LandscapeRight, O::Portrait},
             Case{O::Unknown, 1000, 2000, O::Unknown, O::Portrait},
             Case{O::Portrait, 1500, 1500, O::Portrait, O::LandscapeLeft}, // a square lies sideways
             Case{O::FaceUp, 1500, 1500, O::Unknown, O::LandscapeLeft},
             Case{static_cast<O>(9), 1000, 2000, O::Portrait, static_cast<O>(9)},
         }) {
        E().input().deviceOrientation = k.sensor;
        // Set by hand for each case, since only the flat cases fall back on it. With FaceDown at
        // 1001 x 2000 a single pixel of difference discards the stored LandscapeRight, and the
        // upright size gives Portrait.
        c.deviceOrientation = k.stored;
        EXPECT_EQ(c.GetDeviceOrientation(k.width, k.height), k.expected)
            << "sensor " << Name(k.sensor) << ", " << k.width << " x " << k.height << ", stored "
            << Name(k.stored);
    }
}

TEST_F(DeviceOrientationCheckerTest, OnTallScreensScalersAndViewportsAreFittedWhenItStarts) {
    struct Case {
        int width, height;
        float firstMatch, secondMatch;
        Rect viewport;
        std::vector<std::string> events;
    };
    const Rect whole(0, 0, 1, 1);
    for (const Case& k : {
             // 1920 / 1080 is about 1.78 and changes nothing, while 2160 / 1080 = 2 is fitted.
             // Upright, the viewport starts at 34 of 812 parts and spans 734, leaving 44 at the
             // far end; sideways it spans 684 with 64 left on both sides.
             Case{1080, 1920, 0.5f, 0.5f, whole, {"change 1", "portrait 1"}},
             Case{1080,
                  2160,
                  23.0f / 28.0f,
                  0.0f,
                  Rect(0, 34.0f / 812, 1, 734.0f / 812),
                  {"change 1", "portrait 1"}},
             Case{2160,
                  1080,
                  23.0f / 28.0f,
                  0.0f,
                  Rect(64.0f / 812, 0, 684.0f / 812, 1),
                  {"change 3", "landscape 3"}},
             Case{1920, 1080, 0.5f, 0.5f, whole, {"change 3", "landscape 3"}},
         }) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        Boot(EngineOptions{}); // no checker of the last case sees this one's screen
        // Make raises the starting events itself, so the list has to be emptied before it and not
        // after.
        events.clear();
        Make(k.width, k.height);
        EXPECT_FLOAT_EQ(first->matchWidthOrHeight, k.firstMatch);
        EXPECT_FLOAT_EQ(second->matchWidthOrHeight, k.secondMatch);
        EXPECT_EQ(camera->rect(), k.viewport);
        EXPECT_EQ(events, k.events);
        EXPECT_EQ(checker->screenWidth, k.width);
        EXPECT_EQ(checker->screenHeight, k.height);
    }
}

TEST_F(DeviceOrientationCheckerTest, AMatchListShorterThanTheScalersFailsOnATallScreen) {
    // The scalers are fitted at this size, and the second one finds no entry in a list of one. The
    // failure shows in the log; it does not come out of Make as an exception.
    Make(1080, 2160, {-1});
    EXPECT_TRUE(log.Contains("DeviceOrientationChecker.Start")) << "the engine logs the failed start";
}

TEST_F(DeviceOrientationCheckerTest, ASizeOrSensorChangeRaisesTheEventsOnce) {
    DeviceOrientationChecker& c = Make(1080, 1920);
    events.clear();
    Step(3);
    EXPECT_TRUE(events.empty()) << "nothing changed";

    E().input().deviceOrientation = O::PortraitUpsideDown;
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"change 2", "portrait 2"}));
    events.clear();

    E().screen().SetSize(1920, 1080);
    // Display and screen change in the same frame, so they agree and the change is reported. The
    // sensor still says PortraitUpsideDown, yet the wide size gives LandscapeLeft.
    SetDisplay(1920, 1080);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"change 3", "landscape 3"}));
    EXPECT_EQ(c.DeviceOrientation(), O::LandscapeLeft);
    events.clear();

    // The orientation stays 3 here; the 80 pixels of height alone raise both events again.
    E().screen().SetSize(1920, 1000);
    SetDisplay(1920, 1000);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"change 3", "landscape 3"})) << "a new size alone counts";
}

TEST_F(DeviceOrientationCheckerTest, TheActivityIsTurnedWhenTheRealDisplayDisagreesWithTheEnginesScreen) {
    struct Case {
        int width, height;
        float displayWidth, displayHeight;
        const char* forced; // none when they agree
    };
    for (const Case& k : {Case{1080, 1920, 1920, 1080, "activity.forceOrientationLandscape()"},
                          Case{1920, 1080, 1080, 1920, "activity.forceOrientationPortrait()"},
                          Case{1080, 1920, 1080, 1920, nullptr}}) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        Make(k.width, k.height);
        // Set after Make, so the checker starts with matching sizes and meets the disagreement in
        // the single frame stepped below. The activity is turned to the way the display lies, not
        // the engine's screen.
        SetDisplay(k.displayWidth, k.displayHeight);
        // Drops the calls and events of starting up, leaving those of the one frame under test.
        bridge->ClearCalls();
        events.clear();
        Step();
        const std::vector<std::string> calls = bridge->Transcript();
        if (k.forced) {
            EXPECT_THAT(calls, testing::Contains(k.forced));
        } else {
            EXPECT_THAT(calls, testing::Not(testing::Contains(testing::HasSubstr("force"))));
        }
        EXPECT_TRUE(events.empty());
        // Every Java reference taken during the check must have been released again.
        EXPECT_TRUE(bridge->OpenReferences().empty());
    }
}

} // namespace
} // namespace pelto
