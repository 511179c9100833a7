/*
 * Draws one scroll view offscreen and judges it pixel by pixel. The scene is a chain of
 * rectangles: a canvas, a masked viewport that draws nothing itself, and a green content reaching
 * past all four screen edges. Any green beyond the viewport therefore has to be a clipping
 * failure. The camera's black background gives the colour expected there.
 */
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectMask2D.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/ScrollRect.h"
#include "Support/OffscreenFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>

namespace pelto {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Alpha is not compared; each colour channel may differ by four 8-bit steps.
bool Near(Color a, Color b) {
    const float t = 4.0f / 255.0f;
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

// A scroll view drawn by the real renderer: the content is far larger than the viewport and scrolled
// part-way, and only the viewport may show it.
class FrameRendererScrollViewTest : public test::OffscreenFixture {
protected:
    void SetUp() override { OpenOffscreen(kWidth, kHeight); }

    // With both anchors and the pivot at the parent's bottom-left corner, the rectangle's position
    // is the offset from that corner and its size is taken as it stands.
    static RectTransform& At(SceneObject& o, Rect r) {
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2(0, 0);
        rt.anchoredPosition = r.Position();
        rt.sizeDelta = r.Size();
        return rt;
    }
};

TEST_F(FrameRendererScrollViewTest, AClippedScrollViewDrawsNothingOutsideItsViewport) {
    SceneObject::Create("Camera").AddComponent<Camera>().backgroundColor = Color::Black();
    {
        ConstructionScope building(E());
        SceneObject& canvas = SceneObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        // The viewport: 40 × 24 px at (28, 20), drawing nothing itself.
        SceneObject& view = SceneObject::Create("Viewport", &canvas.transform());
        At(view, Rect(28, 20, 40, 24));
        view.AddComponent<RectMask2D>();
        ScrollRect& scroll = view.AddComponent<ScrollRect>();
        // A green content four times the screen, scrolled so it covers the whole screen.
        SceneObject& content = SceneObject::Create("Content", &view.transform());
        // The position counts from the viewport's corner, so on screen the content runs from 28 -
        // 200 = -172 to 228 across and from 20 - 150 = -130 to 170 up.
        scroll.content = &At(content, Rect(-200, -150, 400, 300));
        scroll.movementType = ScrollRect::MovementType::Unrestricted;
        content.AddComponent<Image>().color = Color::Green();
    }
    const auto shot = Shot();
    ASSERT_NE(shot, nullptr);
    int outside = 0, inside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Half-open ranges: 28 + 40 = 68 and 20 + 24 = 44 are the first column and row
            // outside.
            const bool in = x >= 28 && x < 68 && y >= 20 && y < 44;
            const bool green = Near(shot->GetPixel(x, y), Color::Green());
            if (in) {
                inside += green ? 1 : 0;
            } else {
                outside += green ? 1 : 0;
                EXPECT_TRUE(Near(shot->GetPixel(x, y), Color::Black())) << x << "," << y;
            }
        }
    }
    // An exact count also catches a mask that cuts away a row or column too many.
    EXPECT_EQ(inside, 40 * 24) << "the viewport shows the content whole";
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace pelto
