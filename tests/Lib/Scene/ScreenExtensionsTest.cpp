/*
 * Tests the ScreenExtensions functions, mostly with tables of screen sizes and expected answers.
 * Each row first writes a size, safe area or orientation into the fixture's screen, or pixel
 * counts into a recording Java bridge for the notched sizes, and then calls the static function
 * that depends on it. The rows of one test share that screen or bridge, so a row must set what it
 * relies on before it asks. The rotation test also needs a behaviour and stepped frames, because
 * part of the effect comes after the call returns.
 */
#include "Lib/Scene/ScreenExtensions.h"

#include "Engine/Core/Screen.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelto {
namespace {

class ScreenExtensionsTest : public test::EngineFixture {};

TEST_F(ScreenExtensionsTest, AScreenIsNarrowWhenTallerThan161To90InEitherOrientation) {
    struct Case {
        int width;
        int height;
        bool narrow;
    };
    // The limit is 161/90, about 1.7889, and is exclusive: 1610/900 equals it exactly and is not
    // narrow, while 1611/900 is. 1334/750 is about 1.7787 and stays just below. The longer side is
    // divided by the shorter, so 2160 x 1080 gives the same answer as 1080 x 2160.
    for (const Case& c :
         {Case{1080, 1920, false}, Case{1080, 2160, true}, Case{1920, 1080, false}, Case{2160, 1080, true},
          Case{900, 1610, false}, Case{900, 1611, true}, Case{1125, 2436, true}, Case{750, 1334, false},
          Case{768, 1024, false}, Case{500, 500, false}}) {
        E().screen().SetSize(c.width, c.height);
        EXPECT_EQ(ScreenExtensions::IsNarrowScreen(), c.narrow) << c.width << " x " << c.height;
    }
}

TEST_F(ScreenExtensionsTest, TheSafeAreaIsMeasuredAlongTheLongSideOnAReferenceHeightOf1136) {
    struct Case {
        int width, height;
        Rect safe;
        // Expected HasSafeArea result. It is independent of the two insets: a row can have an
        // inset without a safe area, or the reverse.
        bool has;
        int top, bottom;
    };
    for (const Case& c : {
             // The insets are scaled by 1136 over the safe height, not the screen height, and then
             // truncated. Above the safe area lie 2436 - 102 - 2202 = 132 pixels, and 132 * 1136 /
             // 2202 = 68.1 gives 68. Below it lie 102 pixels, and 102 * 1136 / 2202 = 52.6 gives
             // 52.
             Case{1125, 2436, Rect(0, 102, 1125, 2202), true, 68, 52}, // notch above, home bar below
             Case{1080, 1920, Rect(0, 0, 1080, 1920), false, 0, 0},
             Case{1080, 1920, Rect(0, 0, 1080, 1919.5f), true, 0, 0},  // truncated: 1919 differs
             Case{2436, 1125, Rect(132, 63, 2172, 1062), true, 0, 67}, // sideways: widths compared
             Case{2436, 1125, Rect(0, 63, 2436, 1062), false, 0, 67},
             Case{1080, 1920, Rect(0, 0, 1080, 0), true, 0, 0}, // no height: no insets to measure
         }) {
        E().screen().SetSize(c.width, c.height);
        E().screen().SetSafeArea(c.safe);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", safe height " << c.safe.height);
        EXPECT_EQ(ScreenExtensions::HasSafeArea(), c.has);
        EXPECT_EQ(ScreenExtensions::GetSafeAreaTop(), c.top);
        EXPECT_EQ(ScreenExtensions::GetSafeAreaBottom(), c.bottom);
        EXPECT_EQ(ScreenExtensions::GetSafeArea(), c.safe);
    }
}

TEST_F(ScreenExtensionsTest, NotchedPhoneSizesAreKnownInEitherOrientation) {
    // The pixel counts are read through the current Java bridge, so a recording one is installed
    // with an activity to ask, and the previous one is kept to be put back at the end.
    auto bridge = std::make_shared<RecordingJavaBridge>();
    auto previous = JavaBridge::SetCurrent(bridge);
    bridge->SetActivity("activity");
    struct Case {
        float width, height;
        bool notched;
    };
    // Width and height must match as a pair, in either order: 1242 and 2436 both occur in known
    // sizes but not together. Fractions are cut off, not rounded, so 1125.9 x 2436.4 counts as
    // 1125 x 2436.
    for (const Case& c :
         {Case{1125, 2436, true}, Case{2436, 1125, true}, Case{828, 1792, true}, Case{1792, 828, true},
          Case{1242, 2688, true}, Case{2688, 1242, true}, Case{1125.9f, 2436.4f, true},
          Case{1080, 2340, false}, Case{1125, 1125, false}, Case{1242, 2436, false}}) {
        bridge->SetResult("getWidthPixels", JavaValue::Float(c.width));
        bridge->SetResult("getHeightPixels", JavaValue::Float(c.height));
        EXPECT_EQ(ScreenExtensions::IsiPhoneX(), c.notched) << c.width << " x " << c.height;
    }
    // Every Java reference taken during the queries must have been released again.
    EXPECT_TRUE(bridge->OpenReferences().empty());
    JavaBridge::SetCurrent(previous);
}

TEST_F(ScreenExtensionsTest, SensorOrientationsWithoutADirectionAreDecidedByTheScreenSize) {
    struct Case {
        DeviceOrientation orientation;
        int width, height;
        SimpleDeviceOrientation simple;
    };
    // The first four rows pair a clear sensor direction with a screen shaped the other way, which
    // shows that the sensor wins. The remaining rows have no usable direction, so the size
    // decides: taller than wide is portrait, and a square counts as landscape. The undefined value
    // 9 is treated like Unknown.
    for (const Case& c :
         {Case{DeviceOrientation::Portrait, 2000, 1000, SimpleDeviceOrientation::Portrait},
          Case{DeviceOrientation::PortraitUpsideDown, 2000, 1000, SimpleDeviceOrientation::Portrait},
          Case{DeviceOrientation::LandscapeLeft, 1000, 2000, SimpleDeviceOrientation::Landscape},
          Case{DeviceOrientation::LandscapeRight, 1000, 2000, SimpleDeviceOrientation::Landscape},
          Case{DeviceOrientation::FaceUp, 1000, 2000, SimpleDeviceOrientation::Portrait},
          Case{DeviceOrientation::FaceDown, 2000, 1000, SimpleDeviceOrientation::Landscape},
          Case{DeviceOrientation::Unknown, 1000, 1000, SimpleDeviceOrientation::Landscape},
          Case{static_cast<DeviceOrientation>(9), 1000, 2000, SimpleDeviceOrientation::Portrait}}) {
        E().screen().SetSize(c.width, c.height);
        EXPECT_EQ(ScreenExtensions::DeviceOrientationToSimpleDeviceOrientation(c.orientation), c.simple)
            << static_cast<int>(c.orientation) << " at " << c.width << " x " << c.height;
    }
}

TEST_F(ScreenExtensionsTest, ARotationLockTurnsAWronglyTurnedScreenThenHandsItBackToAutoRotation) {
    SceneObject& owner = SceneObject::Create("Owner");
    auto& behaviour = owner.AddComponent<Behaviour>();
    struct Case {
        ScreenRotateState state;
        ScreenOrientation before;
        ScreenOrientation turned; // right after the call
        ScreenOrientation later;  // a frame later
        bool portrait, landscape;
    };
    using O = ScreenOrientation;
    // A screen already turned an allowed way keeps its orientation, even upside down, and is not
    // handed to AutoRotation. A wrongly turned one is forced to Portrait or LandscapeLeft first.
    // Free allows all four directions without turning anything, and the undefined state 7 allows
    // none and leaves the orientation alone.
    for (const Case& c :
         {Case{ScreenRotateState::PortraitOnly, O::LandscapeRight, O::Portrait, O::AutoRotation, true, false},
          Case{ScreenRotateState::PortraitOnly, O::PortraitUpsideDown, O::PortraitUpsideDown,
               O::PortraitUpsideDown, true, false},
          Case{ScreenRotateState::LandscapeOnly, O::Portrait, O::LandscapeLeft, O::AutoRotation, false, true},
          Case{ScreenRotateState::LandscapeOnly, O::LandscapeRight, O::LandscapeRight, O::LandscapeRight,
               false, true},
          Case{ScreenRotateState::Free, O::LandscapeLeft, O::LandscapeLeft, O::LandscapeLeft, true, true},
          Case{static_cast<ScreenRotateState>(7), O::Portrait, O::Portrait, O::Portrait, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ScreenState& screen = E().screen();
        // All four flags start off, so one found on later was switched on by this row's call and
        // not left over from the row before.
        screen.autorotateToPortrait = screen.autorotateToPortraitUpsideDown = false;
        screen.autorotateToLandscapeLeft = screen.autorotateToLandscapeRight = false;
        screen.SetOrientation(c.before);
        ScreenExtensions::ChangeScreenRotateState(behaviour, c.state);
        EXPECT_EQ(screen.Orientation(), c.turned);
        // The forced orientation has to be checked before these frames run, because the change to
        // AutoRotation happens during them.
        Step(2);
        EXPECT_EQ(screen.Orientation(), c.later);
        EXPECT_EQ(screen.autorotateToPortrait, c.portrait);
        EXPECT_EQ(screen.autorotateToPortraitUpsideDown, c.portrait);
        EXPECT_EQ(screen.autorotateToLandscapeLeft, c.landscape);
        EXPECT_EQ(screen.autorotateToLandscapeRight, c.landscape);
    }
}

} // namespace
} // namespace pelto
