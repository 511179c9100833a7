/*
 * Tests the two layout components on a running scene: CanvasFitter, which adjusts a canvas scaler,
 * and SafeArea, which writes the anchors of a rectangle. Both act once frames are stepped, so each
 * test sets the screen first, builds the objects, steps and then reads the result.
 */
#include "Lib/Scene/CanvasFitter.h"
#include "Lib/Scene/SafeArea.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/UI/RectTransform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class ScreenLayoutTest : public test::EngineFixture {};

TEST_F(ScreenLayoutTest, ACanvasFitterScalesByWidthOnlyOnTallScreens) {
    struct Case {
        int width, height;
        float match;
    };
    for (const Case& c : {Case{1080, 1920, 0.7f}, Case{1080, 2160, 0.0f}, Case{2160, 1080, 0.0f}}) {
        E().screen().SetSize(c.width, c.height);
        CanvasScaler* scaler = nullptr;
        // Main is registered anew in each pass because the builder writes to that pass's local
        // scaler. The pointer is filled when the scene is built, so it must not be read before the
        // Step below.
        E().scenes().Register("Main", [&scaler](Scene&) {
            SceneObject& canvas = SceneObject::Create("Canvas");
            scaler = &canvas.AddComponent<CanvasScaler>();
            // The starting value 0.7 must survive on 1080 x 1920 and become 0 on the tall sizes.
            scaler->matchWidthOrHeight = 0.7f;
            canvas.AddComponent<CanvasFitter>().canvasScaler = scaler;
        });
        SceneManager::LoadScene("Main");
        Step();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << " x " << c.height;
    }
}

// Anchors are fractions of the screen: the lower edge is 102 / 2436 and the upper edge (102 +
// 2202) / 2436 = 2304 / 2436.
TEST_F(ScreenLayoutTest, SafeAreaAnchorsItsRectangleToTheSafeAreaOnceWhenItStarts) {
    E().screen().SetSize(1125, 2436);
    E().screen().SetSafeArea(Rect(0, 102, 1125, 2202));
    SceneObject& panel = SceneObject::Create("Panel");
    auto& rect = panel.AddComponent<RectTransform>();
    panel.AddComponent<SafeArea>();
    Step();
    EXPECT_FLOAT_EQ(rect.anchorMin.x, 0);
    EXPECT_FLOAT_EQ(rect.anchorMin.y, 102.0f / 2436);
    EXPECT_FLOAT_EQ(rect.anchorMax.x, 1);
    EXPECT_FLOAT_EQ(rect.anchorMax.y, 2304.0f / 2436);

    E().screen().SetSafeArea(Rect(0, 0, 1125, 2436));
    Step();
    EXPECT_FLOAT_EQ(rect.anchorMin.y, 102.0f / 2436) << "later changes are not followed";
}

TEST_F(ScreenLayoutTest, SafeAreaWithoutALayoutRectangleSaysSo) {
    SceneObject::Create("Bare").AddComponent<SafeArea>();
    Step();
    EXPECT_TRUE(log.Contains("needs a RectTransform"));
}

} // namespace
} // namespace pelto
