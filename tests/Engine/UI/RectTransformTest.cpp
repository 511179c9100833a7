/*
 * Checks how anchors, pivot, offsets and scale turn into rectangles, both in screen pixels and in
 * the rectangle's own units. The fixture makes one canvas unit equal two pixels, so a mix-up
 * between the two shows as a factor of two. Most expectations are read straight from the
 * RectTransform without running a frame, since it works out its placement when asked. The last
 * test runs a frame to see the layout reach the images, then moves a rectangle and raycasts
 * without another frame.
 */
#include "Engine/UI/RectTransform.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class RectTransformTest : public test::EngineFixture {
protected:
    // A 750 x 1334 screen under a reference-size canvas, so canvas units are pixels, then doubled.
    void SetUp() override {
        EngineFixture::SetUp();
        // Twice 750 x 1334 on both axes, so the canvas scale is 2 however width and height are
        // weighed against each other.
        E().screen().SetSize(1500, 2668);
        canvasObject = &SceneObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        canvasObject->AddComponent<RectTransform>();
    }

    // Leaves the rectangle at its defaults, which are centred anchors and pivot with no offset;
    // several tests set only the fields they are about.
    RectTransform& Child(Transform* parent = nullptr) {
        SceneObject& o = SceneObject::Create("Box", parent ? parent : &canvasObject->transform());
        return o.AddComponent<RectTransform>();
    }

    SceneObject* canvasObject = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInScreenPixels) {
    // The local rectangle is in canvas units and measured from the pivot, so its corner is minus
    // the pivot times the size.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect screen; // pixels, twice the canvas units
        Rect local;
    };
    // Worked through for the top-right box: the offset (-10, -20) puts the pivot at pixel (1480,
    // 2628), and the 200 x 100 px box hangs back from it to (1280, 2528). For the inset box the
    // size is 750 - 20 = 730 by 1334 - 20 = 1314 units. The top strip takes 0.1 of 1334, or 133.4
    // units, and its pivot on the upper edge makes the local y negative.
    const Case cases[] = {
        {"centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         Rect(1500 / 2 - 100, 2668 / 2 - 50, 200, 100),
         Rect(-50, -25, 100, 50)},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         Rect(20, 40, 200, 100),
         Rect(0, 0, 100, 50)},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         Rect(1500 - 20 - 200, 2668 - 40 - 100, 200, 100),
         Rect(-100, -50, 100, 50)},
        {"stretched, inset by 10",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         Rect(20, 20, 1500 - 40, 2668 - 40),
         Rect(-365, -657, 730, 1314)},
        {"stretched across the top strip",
         {0, 0.9f},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 0},
         Rect(0, 2668 * 0.9f, 1500, 2668 * 0.1f),
         Rect(-375, -133.4f, 750, 133.4f)},
    };
    // The boxes pile up on the same canvas, which is harmless because each is placed against its
    // parent and not its siblings.
    for (const Case& c : cases) {
        RectTransform& rt = Child();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        ExpectRect(rt.screenRect(), c.screen, c.what);
        ExpectRect(rt.rect(), c.local, c.what);
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParentAndScaleWithItAboutThePivot) {
    RectTransform& panel = Child();
    panel.anchorMin = panel.anchorMax = Vector2(0, 0);
    panel.pivot = Vector2(0, 0);
    panel.sizeDelta = Vector2(200, 100);
    RectTransform& inner = Child(&panel.transform());
    inner.Stretch();
    ExpectRect(inner.screenRect(), Rect(0, 0, 400, 200), "fills its parent");

    // The unscaled panel covers 400 x 200 px, so the factors 2 and 0.5 give 800 x 100, with the
    // bottom-left pivot staying at the origin.
    panel.transform().SetLocalScale(Vector3(2, 0.5f, 1));
    ExpectRect(panel.screenRect(), Rect(0, 0, 800, 100), "scaled about its bottom-left pivot");
    ExpectRect(inner.screenRect(), Rect(0, 0, 800, 100), "the child scales along");
    // The canvas scale of 2 times the panel's 2: the scales of the ancestors multiply.
    EXPECT_NEAR(inner.pixelScale().x, 4, 1e-5f);
    ExpectRect(panel.rect(), Rect(0, 0, 200, 100), "its own rect ignores its scale");

    inner.transform().SetLocalScale(Vector3(0.5f, 0.5f, 1));
    // The corners run clockwise from the bottom-left and are in screen pixels, so indices 0 and 2
    // give the two opposite extremes.
    const auto corners = inner.GetWorldCorners();
    // Pivot at the centre of (0,0)-(800,100): halved about (400, 50).
    EXPECT_NEAR(corners[0].x, 200, 1e-3f);
    EXPECT_NEAR(corners[0].y, 25, 1e-3f);
    EXPECT_NEAR(corners[2].x, 600, 1e-3f);
    EXPECT_NEAR(corners[2].y, 75, 1e-3f);
    EXPECT_NEAR(corners[1].y, 75, 1e-3f) << "second corner is the top-left";
    EXPECT_NEAR(corners[3].x, 600, 1e-3f) << "fourth corner is the bottom-right";
}

TEST_F(RectTransformTest, TheRootCanvasCoversTheScreenWhateverItsFieldsSay) {
    RectTransform& root = *canvasObject->GetComponent<RectTransform>();
    // On a nested rectangle these values would give a 5 x 5 box off centre; on the root canvas
    // they must have no effect.
    root.sizeDelta = Vector2(5, 5);
    root.anchoredPosition = Vector2(100, 100);
    ExpectRect(root.screenRect(), Rect(0, 0, 1500, 2668), "root canvas");
    // 1500 x 2668 px divided by the scale of 2, measured from the centred pivot.
    ExpectRect(root.rect(), Rect(-375, -667, 750, 1334), "in canvas units");
}

TEST_F(RectTransformTest, OutsideAnyCanvasTheParentIsTheScreenInPixels) {
    RectTransform& rt = SceneObject::Create("Loose").AddComponent<RectTransform>();
    rt.Stretch();
    ExpectRect(rt.screenRect(), Rect(0, 0, 1500, 2668), "whole screen");
}

TEST_F(RectTransformTest, TheLayoutFeedsGraphicsEachFrameAndLeavesHandPlacedOnesAlone) {
    EventSystem& events = SceneObject::Create("EventSystem").AddComponent<EventSystem>();
    RectTransform& rt = Child();
    Image& laidOut = rt.gameObject().AddComponent<Image>();
    rt.sizeDelta = Vector2(100, 100);
    // Has no RectTransform, so there is no layout to overwrite the rectangle set by hand.
    Image& byHand = SceneObject::Create("ByHand").AddComponent<Image>();
    byHand.screenRect = Rect(0, 0, 10, 10);
    Step();
    // Centred on (750, 1334), with 100 units on a side making 200 px.
    ExpectRect(laidOut.screenRect, Rect(650, 1234, 200, 200), "from the layout");
    ExpectRect(byHand.screenRect, Rect(0, 0, 10, 10), "as set");

    rt.anchoredPosition = Vector2(-300, 0);
    // No frame has run since the move, so the image's stored rectangle would still be the old one
    // from x 650. The shift of -300 units is -600 px, giving x 50 to 250, which holds the point;
    // the hand-placed image ends at 10 and is not hit.
    ASSERT_EQ(events.RaycastAll(Vector2(60, 1300)).size(), 1u) << "a raycast sees the new place at once";
    EXPECT_EQ(events.RaycastAll(Vector2(60, 1300))[0].gameObject(), &rt.gameObject());
}

} // namespace
} // namespace pelto
