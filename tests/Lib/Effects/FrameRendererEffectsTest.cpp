// Pictures of the halo and the limited trail through the offscreen renderer.
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Storage/Files.h"
#include "Lib/Effects/LimitTrailRenderer.h"
#include "Lib/Effects/OutlineFilter.h"
#include "Lib/Effects/TurnOnDepthBuffer.h"
#include "Support/OffscreenFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelto {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 160;
// A layer number, not a mask: objects take it as it is, while masks need it shifted, 1 << 8 = 256.
constexpr int kOutlined = 8;

class FrameRendererEffectsTest : public test::OffscreenFixture {
protected:
    void SetUp() override {
        // When the offscreen renderer cannot be opened nothing more is set up, and `camera` stays
        // null.
        if (!OpenOffscreen(kWidth, kHeight)) {
            return;
        }
        SceneObject& o = SceneObject::Create("Camera");
        o.transform().SetPosition({0, 0, -5});
        camera = &o.AddComponent<Camera>();
        // Black makes `Lit` meaningful: any brightness in the picture comes from something that
        // was drawn.
        camera->backgroundColor = Color::Black();
    }

    // Projects a world point to a pixel of the full-size picture. Normalised coordinates from -1
    // to 1 are mapped to 0 to 1 and scaled, so a point on the camera's axis gives (60, 80). It
    // reads the camera's current matrices, so it stays right after the camera moves, but only
    // points in view give a valid pixel.
    std::pair<int, int> PixelOf(Vector3 world) const {
        const Vector3 ndc = (camera->projectionMatrix() * camera->worldToCameraMatrix()).MultiplyPoint(world);
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
                static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight)};
    }
    static Color At(const Texture2D& t, std::pair<int, int> p) { return t.GetPixel(p.first, p.second); }
    static bool Lit(Color c) { return c.r + c.g + c.b > 0.05f; }
    // Accepts a faint red, since the halo fades outwards, but hardly any green, so a pixel of the
    // square itself cannot pass for halo.
    static bool Reddish(Color c) { return c.r > 0.15f && c.g < 0.05f && c.b < 0.05f; }

    // A green square of side 1 facing the camera.
    SceneObject& MakeSquare(Vector3 at, int layer) {
        auto mesh = std::make_shared<Mesh>("square");
        // The sides lie 0.5 from the centre, which is why the tests probe at 0.58: just outside
        // the square and still within the halo.
        mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        SceneObject& o = SceneObject::Create("Square");
        o.layer = layer;
        o.transform().SetPosition(at);
        o.AddComponent<MeshFilter>().sharedMesh = mesh;
        auto material = std::make_shared<Material>(ShaderKind::Unlit);
        material->SetColorValue(Color::Green());
        o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        return o;
    }

    OutlineFilter& AddOutline(float cutOut) {
        // The fields are filled in while the scope is still open, so the filter is fully
        // configured before its first frame.
        ConstructionScope scope(E());
        OutlineFilter& f = camera->gameObject().AddComponent<OutlineFilter>();
        f.color = Color::Red();
        f.width = 30; // 2.5 pixels a pass on a 160-pixel picture
        f.cutOut = cutOut;
        // Despite its name this field takes a mask of layers, so the layer number is shifted into
        // a bit.
        f.outlineLayer = 1 << kOutlined;
        return f;
    }

    // A fresh engine and camera on the same renderer.
    void Reboot() {
        // The renderer lets go of the old engine before `Boot` replaces it, and is then attached
        // to the new one. Objects made before this call must not be used afterwards; `camera` is
        // pointed at a new one.
        renderer->Detach();
        Boot(E().options());
        renderer->Attach(E());
        SceneObject& o = SceneObject::Create("Camera");
        o.transform().SetPosition({0, 0, -5});
        camera = &o.AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
    }

    Camera* camera = nullptr;
};

TEST_F(FrameRendererEffectsTest, AnOutlinedObjectHasAHaloOfItsColourAndAnotherLayerNone) {
    MakeSquare({-1, 0, 0}, kOutlined);
    MakeSquare({1, 0, 0}, 0);
    AddOutline(1);
    Step();
    const auto shot = Shot();
    // Just past each square's left, right and top edges.
    for (float side : {-1.0f, 1.0f}) {
        const bool outlined = side < 0;
        for (Vector3 beside : {Vector3(-0.58f, 0, 0), Vector3(0.58f, 0, 0), Vector3(0, 0.58f, 0)}) {
            const Color c = At(*shot, PixelOf(Vector3(side, 0, 0) + beside));
            if (outlined) {
                EXPECT_TRUE(Reddish(c)) << "beside the outlined square: " << c;
            } else {
                EXPECT_FALSE(Lit(c)) << "beside the other square: " << c;
            }
        }
        // Cut out over the objects themselves: both stay plain green.
        const Color inside = At(*shot, PixelOf({side, 0, 0}));
        // A cut-out of 1 removes the halo over the object, so the green must come through almost
        // unmixed.
        EXPECT_GT(inside.g, 0.95f) << inside;
        EXPECT_LT(inside.r, 0.05f) << inside;
    }
    EXPECT_FALSE(Lit(At(*shot, PixelOf({-1, 1.2f, 0})))) << "the halo is soft and short";
    EXPECT_FALSE(Lit(At(*shot, PixelOf({0, -1.5f, 0}))));
}

TEST_F(FrameRendererEffectsTest, WithoutCutOutTheHaloCoversTheObjectToo) {
    MakeSquare({0, 0, 0}, kOutlined);
    AddOutline(0);
    Step();
    const Color inside = At(*Shot(), PixelOf({0, 0, 0}));
    // With a cut-out of 0 the red replaces the square's green instead of blending with it.
    EXPECT_GT(inside.r, 0.9f) << inside;
    EXPECT_LT(inside.g, 0.1f) << inside;
}

TEST_F(FrameRendererEffectsTest, TheMaskHoldsOnlyTheOutlinedLayerAtTheReducedSize) {
    MakeSquare({-1, 0, 0}, kOutlined);
    MakeSquare({1, 0, 0}, 0);
    OutlineFilter& filter = AddOutline(1);
    Step();
    const auto& mask = filter.renderTextureCamera->targetTexture;
    ASSERT_TRUE(mask);
    // The mask has half the picture's size on each side, 60 by 80, and one channel, since it only
    // records whether the outlined layer covers a pixel.
    EXPECT_EQ(mask->width(), kWidth / 2);
    EXPECT_EQ(mask->height(), kHeight / 2);
    EXPECT_EQ(mask->format(), RenderTextureFormat::R8);
    // The pixels are asked for only now, so another frame has to run before `pixels()` can be
    // read.
    mask->readable = true;
    Step();
    const Texture2D& pixels = *mask->pixels();
    const auto [lx, ly] = PixelOf({-1, 0, 0});
    const auto [rx, ry] = PixelOf({1, 0, 0});
    // `PixelOf` gives full-size coordinates, so they are halved for the mask: (60, 80) would
    // become (30, 40).
    EXPECT_GT(pixels.GetPixel(lx / 2, ly / 2).r, 0.99f);
    EXPECT_LT(pixels.GetPixel(rx / 2, ry / 2).r, 0.01f);
    EXPECT_LT(pixels.GetPixel(kWidth / 4, 2).r, 0.01f);
}

TEST_F(FrameRendererEffectsTest, NothingOnTheLayerRunsNoPassAndDrawsNoHalo) {
    SceneObject& square = MakeSquare({0, 0, 0}, 0);
    OutlineFilter& filter = AddOutline(1);
    Step(3);
    const auto& mask = filter.renderTextureCamera->targetTexture;
    ASSERT_TRUE(mask);
    // The mask texture exists from the start, but three frames with nothing on the layer must not
    // draw into it even once.
    EXPECT_EQ(mask->drawnFrames, 0u);
    EXPECT_FALSE(Lit(At(*Shot(), PixelOf({0.58f, 0, 0}))));

    // The filter is left untouched: changing the object's layer is enough for the next frame to
    // run the mask and the blur, once each.
    square.layer = kOutlined;
    Step();
    EXPECT_EQ(mask->drawnFrames, 1u);
    EXPECT_EQ(filter.outline().blurred[1]->drawnFrames, 1u);
    EXPECT_TRUE(Reddish(At(*Shot(), PixelOf({0.58f, 0, 0}))));
}

TEST_F(FrameRendererEffectsTest, AStillHaloIsLaidOverAgainWithoutRedrawingAndAnyChangeRedrawsIt) {
    SceneObject& square = MakeSquare({-1, 0, 0}, kOutlined);
    OutlineFilter& filter = AddOutline(1);
    Step();
    const auto& mask = filter.renderTextureCamera->targetTexture;
    ASSERT_TRUE(mask);
    const auto first = Shot();
    // Taken after the first picture, so the count already includes what that step and that shot
    // drew.
    const uint64_t drawn = mask->drawnFrames;
    ASSERT_GT(drawn, 0u);
    const auto again = Shot();
    EXPECT_EQ(mask->drawnFrames, drawn) << "nothing changed: the mask is not drawn again";
    EXPECT_EQ(again->GetPixels32(), first->GetPixels32()) << "and the picture is the same";

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    auto mesh = square.GetComponent<MeshFilter>()->sharedMesh;
    // The changes add up. At the end the square is at x = 1, the camera is 0.1 higher, the mesh is
    // wider on its left and the spread is 20.
    const std::vector<Case> cases = {
        {"the object moves",
         [&] {
             square.transform().SetPosition({1, 0, 0});
         }},
        {"the camera moves",
         [&] {
             camera->transform().SetPosition({0, 0.1f, -5});
         }},
        {"the mesh changes",
         [&] {
             // The shared mesh is edited in place, so the redraw has to follow from its contents
             // and not from a different mesh being assigned.
             mesh->SetVertices({{-0.7f, -0.5f, 0}, {-0.7f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
         }},
        {"the spread changes", [&] { filter.width = 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        const uint64_t before = mask->drawnFrames;
        // The first shot after a change draws the mask exactly once; the second finds nothing new
        // and reuses it.
        Shot();
        EXPECT_EQ(mask->drawnFrames, before + 1) << "drawn again";
        Shot();
        EXPECT_EQ(mask->drawnFrames, before + 1) << "and then kept";
    }
    // The halo went with the object.
    const auto shot = Shot();
    // The mesh change moved only the left side, so the right edge is at 1.5 and this probe is
    // still 0.08 beyond it. The old place at -1.58 must be dark, or a stale mask was laid over.
    EXPECT_TRUE(Reddish(At(*shot, PixelOf({1.58f, 0, 0})))) << At(*shot, PixelOf({1.58f, 0, 0}));
    EXPECT_FALSE(Lit(At(*shot, PixelOf({-1.58f, 0, 0})))) << At(*shot, PixelOf({-1.58f, 0, 0}));
}

TEST_F(FrameRendererEffectsTest, AnOutlinedObjectOutOfViewRunsNoPass) {
    struct Case {
        const char* where;
        Vector3 at;
    };
    // The camera is at z = -5, so z = -8 lies 3 units behind it. Both squares are on the outlined
    // layer, and only their position keeps the passes from running.
    for (const Case c : {Case{"behind the camera", {0, 0, -8}}, Case{"off to the side", {9, 0, 0}}}) {
        SCOPED_TRACE(c.where);
        // Each case gets a new engine, so its filter's mask starts counting from 0 and no square
        // from the other case is around.
        Reboot();
        MakeSquare(c.at, kOutlined);
        OutlineFilter& filter = AddOutline(1);
        Step();
        Shot();
        EXPECT_EQ(filter.renderTextureCamera->targetTexture->drawnFrames, 0u);
    }
}

TEST_F(FrameRendererEffectsTest, TurnOnDepthBufferGivesItsCameraADepthTextureOfWhatItSees) {
    MakeSquare({0, 0, 0}, 0);
    {
        ConstructionScope scope(E());
        camera->gameObject().AddComponent<TurnOnDepthBuffer>();
    }
    EXPECT_EQ(camera->depthTexture(), nullptr) << "not before the scene starts";
    Step();
    const auto depth = camera->depthTexture();
    ASSERT_TRUE(depth);
    // The request must come before the shot, because the depth values are copied back while that
    // frame is rendered.
    depth->RequestReadback();
    Shot();
    const auto [x, y] = PixelOf({0, 0, 0});
    // The stored depth is not a distance; it is converted first. The square at z = 0 is 5 units
    // from the camera at z = -5.
    EXPECT_NEAR(camera->LinearEyeDepth(depth->DepthAt(x, y)), 5, 0.05f);
    EXPECT_FLOAT_EQ(depth->DepthAt(1, 1), 1) << "nothing there";
}

TEST_F(FrameRendererEffectsTest, ADisabledFilterLeavesThePictureAlone) {
    MakeSquare({0, 0, 0}, kOutlined);
    OutlineFilter& filter = AddOutline(1);
    Step();
    filter.SetEnabled(false);
    // Checked with no step in between: disabling takes the outline off the camera at once, and
    // enabling brings the halo back in the next picture.
    EXPECT_TRUE(camera->outlines.empty());
    const auto shot = Shot();
    EXPECT_FALSE(Lit(At(*shot, PixelOf({0.58f, 0, 0}))));
    filter.SetEnabled(true);
    EXPECT_TRUE(Reddish(At(*Shot(), PixelOf({0.58f, 0, 0}))));
}

TEST_F(FrameRendererEffectsTest, ACamerasCullingMaskLeavesOtherLayersOut) {
    MakeSquare({-1, 0, 0}, kOutlined);
    MakeSquare({1, 0, 0}, 0);
    struct Case {
        int mask;
        bool left, right;
    };
    // All layers, only the outlined one, only layer 0 (bit 1), and none. The new mask is used by
    // the very next shot, without a step.
    for (const Case c : {Case{~0, true, true}, Case{1 << kOutlined, true, false}, Case{1, false, true},
                         Case{0, false, false}}) {
        camera->cullingMask = c.mask;
        const auto shot = Shot();
        EXPECT_EQ(Lit(At(*shot, PixelOf({-1, 0, 0}))), c.left) << "mask " << c.mask;
        EXPECT_EQ(Lit(At(*shot, PixelOf({1, 0, 0}))), c.right) << "mask " << c.mask;
    }
}

TEST_F(FrameRendererEffectsTest, ATrailIsNoLongerThanItsTime) {
    SceneObject& blade = SceneObject::Create("Blade");
    LineRenderer& line = SceneObject::Create("Line").AddComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.2f;
    LimitTrailRenderer& trail = blade.AddComponent<LimitTrailRenderer>();
    trail.time = 0.5f;
    trail.lineRendererArray.push_back(line);
    // Three units a second to the right for a second: the last half second shows.
    for (int frame = 0; frame <= 60; ++frame) {
        // The blade goes from x = -2 to x = 1, 0.05 a frame. The half second of trail then reaches
        // back to -0.5, or to -0.55 with the one extra frame.
        blade.transform().SetPosition({-2 + 3.0f * static_cast<float>(frame) / 60.0f, 0, 0});
        Step();
    }
    const auto shot = Shot();
    const int head = PixelOf({1, 0, 0}).first;
    // Half a second and one frame back, with a pixel for the rounding at each end.
    const int tail = PixelOf({1 - 3 * (0.5f + 1.0f / 60.0f), 0, 0}).first;
    // Starting from opposite ends means that a picture with no lit pixel leaves `last` at -1,
    // which the assertion below catches.
    int first = kWidth, last = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Lit(shot->GetPixel(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    ASSERT_GE(last, 0) << "the trail shows";
    EXPECT_GE(first, tail - 1);
    EXPECT_LE(last, head + 1);
    EXPECT_LE(first, PixelOf({1 - 3 * 0.5f, 0, 0}).first + 2) << "and reaches back its whole time";

    // Standing still, the points gather on one spot and nothing shows.
    Step(40);
    int lit = 0;
    const auto still = Shot();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            lit += Lit(still->GetPixel(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 0);
}

} // namespace
} // namespace pelto
