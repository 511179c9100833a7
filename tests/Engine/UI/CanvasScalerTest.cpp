/*
 * Compares the canvas scale factor with hand-computed ratios of screen size to reference size. Two
 * tests ask the scaler directly, for blends of width and height and for empty or out-of-range
 * input; the third reads scale and size through a canvas, before and after a scaler is added.
 */
#include "Engine/UI/CanvasScaler.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelto {
namespace {

class CanvasScalerTest : public test::EngineFixture {};

TEST_F(CanvasScalerTest, TheScaleBlendsWidthAndHeightRatiosInLogSpace) {
    struct Case {
        int width, height;
        float match;
        float expected;
    };
    // 1080/750 = 1.44; 1920/1334 = 1.43928; 2160/1334 = 1.61919.
    const Case cases[] = {
        {750, 1334, 0, 1},
        {750, 1334, 0.5f, 1},
        {750, 1334, 1, 1},
        {1080, 1920, 0, 1.44f},
        {1080, 1920, 0.5f, std::sqrt(1.44f * 1.439280f)},
        {1080, 1920, 1, 1.439280f},
        {1080, 2160, 0, 1.44f},
        {1080, 2160, 0.5f, std::sqrt(1.44f * 1.619190f)},
        {1080, 2160, 1, 1.619190f},
        {1080, 2160, 0.8214286f, 1.44f * std::pow(1.619190f / 1.44f, 0.8214286f)},
    };
    // The blend is width ratio * (height ratio / width ratio) ^ match. At 0.5 this is the
    // geometric mean: for 1080x2160 about 1.52697, where a plain average would give 1.5296, well
    // outside the tolerance.
    for (const Case& c : cases) {
        CanvasScaler& scaler = SceneObject::Create("Canvas").AddComponent<CanvasScaler>();
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactor(Vector2(c.width, c.height)), c.expected, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST_F(CanvasScalerTest, AnEmptyScreenOrReferenceScalesByOneAndMatchIsClamped) {
    CanvasScaler& scaler = SceneObject::Create("Canvas").AddComponent<CanvasScaler>();
    // A zero width has a ratio of 0, which has no logarithm to blend, so the factor falls back to
    // 1. The zero reference size below would be a division by zero and ends the same way.
    EXPECT_EQ(scaler.ScaleFactor(Vector2(0, 960)), 1);
    // Clamped to 1, so only the height ratio 1.61919 counts.
    scaler.matchWidthOrHeight = 3;
    EXPECT_NEAR(scaler.ScaleFactor(Vector2(1080, 2160)), 1.619190f, 1e-4f);
    scaler.referenceResolution = Vector2(0, 0);
    EXPECT_EQ(scaler.ScaleFactor(Vector2(1080, 2160)), 1);
}

TEST_F(CanvasScalerTest, TheCanvasCoversTheScreenInCanvasUnits) {
    E().screen().SetSize(1080, 1920);
    SceneObject& root = SceneObject::Create("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    EXPECT_EQ(canvas.scaleFactor(), 1) << "no scaler, no scaling";
    root.AddComponent<CanvasScaler>();
    EXPECT_NEAR(canvas.scaleFactor(), 1.44f, 1e-5f);
    EXPECT_NEAR(canvas.size().x, 750, 1e-3f);
    // 1920 / 1.44 is 1333.33 and not the reference's 1334, because the default match follows the
    // width alone.
    EXPECT_NEAR(canvas.size().y, 1920 / 1.44f, 1e-3f);
}

} // namespace
} // namespace pelto
