/*
 * Checks a camera outline effect that draws one layer into a smaller mask picture through a hidden
 * child camera and registers its settings with the visible camera. Attaching the filter creates
 * the mask camera and the entry in the camera's outlines; each frame then copies the lens settings
 * and sizes the textures. Disabling or destroying the filter takes the entry out again. Nothing is
 * drawn to compare pixels: the tests read the state the filter leaves on both cameras.
 */
#include "Lib/Effects/OutlineFilter.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class OutlineFilterTest : public test::EngineFixture {
protected:
    // A fixed 540 by 960 screen makes the texture sizes and the spread below exact numbers.
    void SetUp() override {
        EngineOptions options;
        options.screenWidth = 540;
        options.screenHeight = 960;
        Boot(options);
    }
};

TEST(OutlineFilterBlurTest, TheSpreadScalesWithThePictureHeightOver1920) {
    struct Case {
        float width, height, expected;
    };
    // The expected value is width * height / 1920, so a width of 3 on a height of 3840 gives 3 * 2
    // = 6, and a zero width gives no spread.
    for (const Case c :
         {Case{1, 1920, 1}, Case{1, 960, 0.5f}, Case{2, 960, 1}, Case{3, 3840, 6}, Case{0, 1920, 0}}) {
        EXPECT_FLOAT_EQ(OutlineFilter::BlurOffset(c.width, c.height), c.expected)
            << c.width << " on " << c.height;
    }
}

TEST_F(OutlineFilterTest, MakesAHiddenMaskCameraUnderItsCamera) {
    SceneObject& o = SceneObject::Create("Main Camera");
    Camera& camera = o.AddComponent<Camera>();
    OutlineFilter& filter = o.AddComponent<OutlineFilter>();
    EXPECT_EQ(filter._camera.Get(), &camera);
    ASSERT_TRUE(filter.renderTextureCamera);
    EXPECT_EQ(filter.renderTextureCamera->gameObject().name, "OutlineRendererTextureCamera");
    EXPECT_EQ(filter.renderTextureCamera->transform().parent(), &o.transform());
    EXPECT_FALSE(filter.renderTextureCamera->enabled()) << "the frame never draws it as a camera";
    ASSERT_EQ(camera.outlines.size(), 1u);
    EXPECT_EQ(camera.outlines[0].get(), &filter.outline());
}

TEST_F(OutlineFilterTest, TheMaskCameraFollowsTheCameraEachFrameButSeesOnlyTheLayer) {
    SceneObject& o = SceneObject::Create("Main Camera");
    Camera& camera = o.AddComponent<Camera>();
    OutlineFilter& filter = o.AddComponent<OutlineFilter>();
    // A layer mask with only bit 9 set; the mask camera must take it over unchanged as its culling
    // mask.
    filter.outlineLayer = 1 << 9;
    filter.width = 4;
    filter.color = Color::Yellow();
    filter.cutOut = 0.5f;
    camera.SetFieldOfView(35);
    camera.SetClipPlanes(1, 50);
    // White differs from the black expected of the mask camera, which shows that the background is
    // not copied along with the lens settings.
    camera.backgroundColor = Color::White();
    Step();
    const Camera& mask = *filter.renderTextureCamera;
    EXPECT_FLOAT_EQ(mask.fieldOfView(), 35);
    EXPECT_FLOAT_EQ(mask.nearClipPlane(), 1);
    EXPECT_FLOAT_EQ(mask.farClipPlane(), 50);
    EXPECT_EQ(mask.backgroundColor, Color::Black());
    EXPECT_EQ(mask.cullingMask, 1 << 9);
    ASSERT_TRUE(mask.targetTexture);
    // Before downsample is changed, the mask has half the screen size: 540 / 2 = 270 and 960 / 2 =
    // 480.
    EXPECT_EQ(mask.targetTexture->width(), 270);
    EXPECT_EQ(mask.targetTexture->height(), 480);
    EXPECT_EQ(mask.targetTexture->depth(), 16);
    EXPECT_EQ(mask.targetTexture->format(), RenderTextureFormat::R8);
    const CameraOutline& outline = filter.outline();
    // The spread follows the screen height of 960, not the mask's 480: 4 * 960 / 1920 = 2.
    EXPECT_FLOAT_EQ(outline.spread, 2);
    EXPECT_EQ(outline.color, Color::Yellow());
    EXPECT_FLOAT_EQ(outline.cutOut, 0.5f);
    ASSERT_TRUE(outline.blurred[0] && outline.blurred[1]);
    EXPECT_EQ(outline.blurred[1]->width(), 270);

    // The same size keeps the same pictures; another takes new ones.
    const auto kept = mask.targetTexture;
    Step();
    EXPECT_EQ(mask.targetTexture, kept);
    // Dividing by 3 gives 540 / 3 = 180 and 960 / 3 = 320, so the kept textures no longer fit.
    filter.downsample = 3;
    Step();
    EXPECT_EQ(mask.targetTexture->width(), 180);
    EXPECT_EQ(mask.targetTexture->height(), 320);
}

TEST_F(OutlineFilterTest, LeavesItsCameraWhenDisabledOrDestroyed) {
    SceneObject& o = SceneObject::Create("Main Camera");
    Camera& camera = o.AddComponent<Camera>();
    OutlineFilter& filter = o.AddComponent<OutlineFilter>();
    filter.SetEnabled(false);
    EXPECT_TRUE(camera.outlines.empty());
    // Enabling it again puts the entry back, so the last check shows that destruction itself
    // removes it.
    filter.SetEnabled(true);
    EXPECT_EQ(camera.outlines.size(), 1u);
    Lifecycle::DestroyNow(filter);
    EXPECT_TRUE(camera.outlines.empty());
}

TEST_F(OutlineFilterTest, WithoutACameraItSaysSoAndDoesNothing) {
    SceneObject& o = SceneObject::Create("Not a camera");
    OutlineFilter& filter = o.AddComponent<OutlineFilter>();
    Step(2);
    EXPECT_FALSE(filter.renderTextureCamera);
    EXPECT_TRUE(log.Contains("needs a camera"));
}

} // namespace
} // namespace pelto
