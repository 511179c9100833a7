// A camera's depth texture through the offscreen renderer: drawn only for a camera that asks, read
// back on the CPU and shown by materials.
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderTexture.h"
#include "Support/OffscreenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pelto {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 96;
constexpr float kNear = 1;
constexpr float kFar = 20;

class FrameRendererDepthTextureTest : public test::OffscreenFixture {
protected:
    void SetUp() override {
        if (!OpenOffscreen(kWidth, kHeight)) {
            return;
        }
        SceneObject& o = SceneObject::Create("Camera");
        o.transform().SetPosition({0, 0, -5});
        camera = &o.AddComponent<Camera>();
        camera->SetClipPlanes(kNear, kFar);
        camera->backgroundColor = Color::Black();
    }

    // A square of side `size` facing the camera, centred at `at`.
    SceneObject& MakeWall(Vector3 at, float size, std::shared_ptr<Material> material) {
        const float h = size * 0.5f;
        auto mesh = std::make_shared<Mesh>("wall");
        mesh->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}});
        mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        SceneObject& o = SceneObject::Create("Wall");
        o.transform().SetPosition(at);
        o.AddComponent<MeshFilter>().sharedMesh = mesh;
        o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
        return o;
    }

    static std::shared_ptr<Material> Colored(ShaderKind kind, Color c) {
        auto m = std::make_shared<Material>(kind);
        m->SetColorValue(c);
        return m;
    }

    // Where a world point shows in the camera's picture, in whole pixels.
    std::pair<int, int> PixelOf(Vector3 world) const {
        const Vector3 ndc = (camera->projectionMatrix() * camera->worldToCameraMatrix()).MultiplyPoint(world);
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
                static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    float DepthOf(const RenderTexture& depth, Vector3 world) const {
        const auto [x, y] = PixelOf(world);
        return depth.DepthAt(x, y);
    }

    // Draws a frame with the camera's depth texture copied back, and returns it.
    std::shared_ptr<RenderTexture> DrawDepth() {
        camera->depthTextureMode = DepthTextureMode::Depth;
        auto depth = camera->depthTexture();
        depth->RequestReadback();
        Shot();
        return depth;
    }

    Camera* camera = nullptr;
};

TEST_F(FrameRendererDepthTextureTest, NearerSurfacesReadSmallerDepthsThanFartherOnesAndEmptySpaceReadsFar) {
    // Seen from z = -5: one wall 5 units away on the left, one 10 away on the right.
    MakeWall({-1, 0, 0}, 1.5f, Colored(ShaderKind::Unlit, Color::Red()));
    MakeWall({2, 0, 5}, 3, Colored(ShaderKind::Lit, Color::Blue()));
    const auto depth = DrawDepth();
    ASSERT_EQ(depth->width(), kWidth);
    ASSERT_EQ(depth->height(), kHeight);
    ASSERT_EQ(depth->format(), RenderTextureFormat::Depth);
    ASSERT_EQ(depth->depthValues.size(), static_cast<size_t>(kWidth * kHeight));

    const float nearWall = DepthOf(*depth, {-1, 0, 0});
    const float farWall = DepthOf(*depth, {2, 0, 5});
    EXPECT_GT(nearWall, 0);
    EXPECT_LT(nearWall, farWall);
    EXPECT_LT(farWall, 1);
    EXPECT_NEAR(camera->LinearEyeDepth(nearWall), 5, 0.05f);
    EXPECT_NEAR(camera->LinearEyeDepth(farWall), 10, 0.1f);
    EXPECT_FLOAT_EQ(depth->DepthAt(0, kHeight - 1), 1) << "nothing drawn there";
    // The grey copy follows the values.
    const auto [nx, ny] = PixelOf({-1, 0, 0});
    const auto [fx, fy] = PixelOf({2, 0, 5});
    EXPECT_LT(depth->pixels()->GetPixel(nx, ny).r, depth->pixels()->GetPixel(fx, fy).r);
}

TEST_F(FrameRendererDepthTextureTest, OnlyOpaqueMeshesOnTheCamerasLayersLeaveDepth) {
    struct Case {
        const char* what;
        ShaderKind kind;
        int layer;
        bool leavesDepth;
    };
    for (const Case c : {Case{"opaque", ShaderKind::Unlit, 0, true}, Case{"lit", ShaderKind::Lit, 0, true},
                         Case{"transparent", ShaderKind::Transparent, 0, false},
                         Case{"on a layer the camera leaves out", ShaderKind::Unlit, 6, false}}) {
        SCOPED_TRACE(c.what);
        SceneObject& wall = MakeWall({0, 0, 0}, 2, Colored(c.kind, Color::White()));
        wall.layer = c.layer;
        camera->cullingMask = ~(1 << 6);
        const auto depth = DrawDepth();
        const float at = DepthOf(*depth, {0, 0, 0});
        if (c.leavesDepth) {
            EXPECT_NEAR(camera->LinearEyeDepth(at), 5, 0.05f);
        } else {
            EXPECT_FLOAT_EQ(at, 1);
        }
        DestroyImmediate(wall);
    }
}

TEST_F(FrameRendererDepthTextureTest, ACameraThatDoesNotAskHasNoDepthTexture) {
    MakeWall({0, 0, 0}, 2, Colored(ShaderKind::Unlit, Color::White()));
    EXPECT_EQ(camera->depthTexture(), nullptr);
    Shot();
    EXPECT_EQ(camera->depthTexture(), nullptr);

    const auto depth = DrawDepth();
    EXPECT_EQ(camera->depthTexture(), depth) << "kept while the size holds";
    const uint64_t drawn = depth->drawnFrames;
    EXPECT_GT(drawn, 0U);
    camera->depthTextureMode = DepthTextureMode::None;
    Shot();
    EXPECT_EQ(camera->depthTexture(), nullptr);
    EXPECT_EQ(depth->drawnFrames, drawn) << "no longer drawn";
}

TEST_F(FrameRendererDepthTextureTest, AMaterialShowsTheDepthTextureAsGreyNearDarkerThanFar) {
    // The depth camera draws into a picture of its own; the screen's camera looks at a square far off
    // on another layer that shows the depth texture.
    constexpr int kShown = 5;
    camera->targetTexture = std::make_shared<RenderTexture>(kWidth, kHeight);
    camera->cullingMask = ~(1 << kShown);
    MakeWall({-1, 0, 0}, 1.5f, Colored(ShaderKind::Unlit, Color::Red()));
    MakeWall({2, 0, 5}, 3, Colored(ShaderKind::Unlit, Color::Red()));
    camera->depthTextureMode = DepthTextureMode::Depth;

    SceneObject& viewer = SceneObject::Create("Viewer");
    viewer.transform().SetPosition({100, 0, -1});
    Camera& screen = viewer.AddComponent<Camera>();
    screen.cullingMask = 1 << kShown;
    screen.SetDepth(1);
    auto shows = std::make_shared<Material>(ShaderKind::Unlit);
    shows->SetMainTexture(camera->depthTexture()->pixels());
    // Fills the viewer's whole picture, the texture the right way up.
    const float half = 1.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    SceneObject& board = MakeWall({100, 0, 0}, 2 * half * 1.02f, shows);
    board.transform().SetLocalScale({static_cast<float>(kWidth) / kHeight, 1, 1});
    board.layer = kShown;

    Step();
    const auto shot = Shot();
    // The board spans the whole screen, so the depth camera's pixels land where they were.
    const auto [nx, ny] = PixelOf({-1, 0, 0});
    const auto [fx, fy] = PixelOf({2, 0, 5});
    const Color nearGrey = shot->GetPixel(nx, ny);
    const Color farGrey = shot->GetPixel(fx, fy);
    const Color empty = shot->GetPixel(1, kHeight - 2);
    EXPECT_NEAR(nearGrey.r, nearGrey.g, 2.0f / 255) << nearGrey;
    EXPECT_NEAR(nearGrey.r, nearGrey.b, 2.0f / 255) << nearGrey;
    EXPECT_LT(nearGrey.r + 0.05f, farGrey.r) << nearGrey << " " << farGrey;
    EXPECT_LT(farGrey.r, empty.r) << farGrey << " " << empty;
    EXPECT_GT(empty.r, 0.98f) << "far where nothing is";
}

} // namespace
} // namespace pelto
