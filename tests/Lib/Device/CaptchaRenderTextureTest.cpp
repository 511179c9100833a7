/*
 * Draws a few coloured walls into an offscreen window and checks that CaptchaToTexture2D returns
 * the picture a screen capture of the same view shows. BuildView creates the walls, the camera and
 * the component, then steps one frame before a test asks for a capture. Further tests pin the
 * format, flags and alpha of the result, the refused arguments, and what happens without a
 * renderer or a camera.
 */
#include "Lib/Device/CaptchaRenderTexture.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"
#include "Support/OffscreenFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace pelto {
namespace {

// The window and the compared capture share this size, so their pixels pair up one to one.
constexpr int kWidth = 64;
constexpr int kHeight = 96;

// A square facing a camera that looks along +z.
std::shared_ptr<Mesh> Wall(float half) {
    auto mesh = std::make_shared<Mesh>("wall");
    mesh->SetVertices({{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}});
    // The two triangles share the diagonal from corner 0 to corner 2 and run the same way round,
    // so the recalculated normals agree across the square.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    return mesh;
}

void AddWall(Vector3 position, float half, Color color) {
    SceneObject& o = SceneObject::Create("Wall");
    o.transform().SetPosition(position);
    o.AddComponent<MeshFilter>().sharedMesh = Wall(half);
    // Unlit, so the wall shows its plain colour and the centre pixel can be compared with exact
    // red.
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->SetColorValue(color);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
}

int ChannelDistance(Color32 a, Color32 b) {
    // The result is the largest single difference among red, green and blue. Alpha is left out, so
    // two pixels differing only there count as equal.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The capture's camera and a few coloured walls, drawn by the real renderer into an offscreen window
// of the capture's size.
class CaptchaRenderTextureTest : public test::OffscreenFixture {
protected:
    void SetUp() override { OpenOffscreen(kWidth, kHeight); }

    CaptchaRenderTexture& BuildView() {
        AddWall({0, 0, 0}, 1.0f, Color::Red());
        // Green covers x 0.2 to 1.0 and y 0.4 to 1.2, nearer the camera than red, so it overlaps
        // red's upper right corner. The picture therefore depends on depth as well as on colour.
        AddWall({0.6f, 0.8f, -0.5f}, 0.4f, Color::Green());
        AddWall({-0.7f, -1.2f, -1}, 0.3f, Color::Yellow());
        SceneObject& o = SceneObject::Create("Capture");
        o.transform().SetPosition({0.1f, 0.2f, -5});
        o.AddComponent<Camera>().backgroundColor = Color::Blue();
        CaptchaRenderTexture& capture = o.AddComponent<CaptchaRenderTexture>();
        Step();
        return capture;
    }
};

TEST_F(CaptchaRenderTextureTest, ThePictureIsWhatAScreenCaptureOfTheSameViewShows) {
    CaptchaRenderTexture& capture = BuildView();
    // An assertion that ends the test, because cam is dereferenced further down.
    ASSERT_NE(capture.cam.Get(), nullptr) << "taken from its own object";
    const auto picture = capture.CaptchaToTexture2D(kWidth, kHeight, 24, false, false, TextureFormat::RGBA32);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), kWidth);
    EXPECT_EQ(picture->height(), kHeight);
    EXPECT_EQ(capture.cam->targetTexture, nullptr) << "the camera draws to the screen again";

    const auto shot = Shot();
    const auto ours = picture->GetPixels32();
    const auto theirs = shot->GetPixels32();
    // The loop indexes both arrays with one counter, so unequal sizes must stop the test first.
    ASSERT_EQ(ours.size(), theirs.size());
    int differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // A channel may be off by up to 3 steps of 255 before the pixel counts as differing.
        differing += ChannelDistance(ours[i], theirs[i]) > 3 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << ours.size() << " pixels";
    // And the view is not empty: the walls and the background all show.
    EXPECT_EQ(ChannelDistance(picture->GetPixels32()[0], Color32(0, 0, 255, 255)), 0);
    // The camera stands at x 0.1, y 0.2 and looks straight ahead, so the centre falls on red and
    // just misses green, which begins at x 0.2, y 0.4.
    EXPECT_EQ(ChannelDistance(Color32(picture->GetPixel(kWidth / 2, kHeight / 2)), Color32(255, 0, 0, 255)),
              0);
}

TEST_F(CaptchaRenderTextureTest, TheTextureKeepsItsFormatAndFlagsAndAFormatWithoutAlphaIsOpaque) {
    CaptchaRenderTexture& capture = BuildView();
    capture.cam->backgroundColor = Color(0, 0, 1, 0); // a see-through background
    const auto withAlpha = capture.CaptchaToTexture2D(16, 24, 16, true, true, TextureFormat::RGBA32);
    // Pixel 0 shows background, so its alpha is the 0 set on the camera.
    EXPECT_EQ(withAlpha->GetPixels32()[0].a, 0);
    EXPECT_TRUE(withAlpha->linear);
    EXPECT_TRUE(withAlpha->mipChain);
    const auto opaque = capture.CaptchaToTexture2D(16, 24, 0, false, false, TextureFormat::RGB24);
    EXPECT_EQ(opaque->format, TextureFormat::RGB24);
    EXPECT_FALSE(opaque->linear);
    EXPECT_FALSE(opaque->mipChain);
    // The same transparent background gives 255 here, since RGB24 stores no alpha; blue at 255
    // shows that the background was drawn.
    EXPECT_EQ(opaque->GetPixels32()[0].a, 255);
    EXPECT_EQ(opaque->GetPixels32()[0].b, 255);
    EXPECT_NE(withAlpha, opaque) << "a new texture each time";
}

TEST(CaptchaRenderTextureHeadlessTest, WithoutARendererThePictureIsEmptyAndWithoutACameraItThrows) {
    Engine engine(EngineOptions{});
    SceneObject& o = SceneObject::Create("Capture");
    o.AddComponent<Camera>();
    CaptchaRenderTexture& capture = o.AddComponent<CaptchaRenderTexture>();
    const auto picture = capture.CaptchaToTexture2D(8, 8, 24, false, false, TextureFormat::RGBA32);
    EXPECT_EQ(picture->GetPixels32()[0].a, 0);
    // A zero width is refused, and so is 40 as the third argument, where 0, 16 and 24 pass in
    // these tests.
    EXPECT_THROW(capture.CaptchaToTexture2D(0, 8, 24, false, false, TextureFormat::RGBA32),
                 std::invalid_argument);
    EXPECT_THROW(capture.CaptchaToTexture2D(8, 8, 40, false, false, TextureFormat::RGBA32),
                 std::invalid_argument);
    EXPECT_EQ(capture.cam->targetTexture, nullptr);

    CaptchaRenderTexture& lone = SceneObject::Create("NoCamera").AddComponent<CaptchaRenderTexture>();
    // These arguments succeed above, which leaves the missing camera as the cause.
    EXPECT_THROW(lone.CaptchaToTexture2D(8, 8, 24, false, false, TextureFormat::RGBA32), std::logic_error);
}

} // namespace
} // namespace pelto
