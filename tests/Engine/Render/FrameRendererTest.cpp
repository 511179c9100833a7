/*
 * Draws small scenes offscreen and checks both the pixels that come out and the renderer's
 * counters for the last frame. A test builds its scene with the fixture's helpers, then calls Step
 * when the counters or side effects are enough, or Shot when it needs the picture; both advance
 * the engine by one frame, so uploads are spread over them alike. Tests that run through a table
 * call Reboot before each case, which replaces the engine, so references to scene objects must not
 * be carried from one case to the next. Pixels count from the bottom-left corner.
 */
#include "Engine/Render/FrameRenderer.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Storage/Files.h"
#include "Support/OffscreenFixture.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelto {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 96;

// A unit cube, each face wound clockwise as seen from outside (the engine's front faces).
std::shared_ptr<Mesh> Cube(bool withNormals) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const Vector3 normals[] = {Vector3::Forward() * -1.0f, Vector3::Forward(), Vector3::Right(),
                               Vector3::Right() * -1.0f,   Vector3::Up(),      Vector3::Up() * -1.0f};
    // Each face gets four vertices of its own, 24 in all, so recalculated normals are not averaged
    // across the cube's edges and the faces stay flat.
    for (const Vector3 n : normals) {
        const Vector3 facing = n * -1.0f; // the viewer's forward
        // For the top and bottom faces the normal is parallel to Up, and the cross product below
        // would be zero; Forward serves as their up direction instead.
        const Vector3 up = std::abs(n.y) > 0.5f ? Vector3::Forward() : Vector3::Up();
        const Vector3 right = Vector3::Cross(up, facing);
        const Vector3 c = n * 0.5f;
        const int base = static_cast<int>(vertices.size());
        // Corners go bottom-left, top-left, top-right, bottom-right as the viewer sees them. For
        // the face with normal (0, 0, -1), facing is (0, 0, 1) and right is (1, 0, 0), so they
        // start at (-0.5, -0.5, -0.5) and run clockwise.
        vertices.insert(vertices.end(), {c - right * 0.5f - up * 0.5f, c - right * 0.5f + up * 0.5f,
                                         c + right * 0.5f + up * 0.5f, c + right * 0.5f - up * 0.5f});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>("cube");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    // Without this the mesh carries positions and triangles only, which lets the lit tests cover
    // meshes that bring no normals.
    if (withNormals) {
        mesh->RecalculateNormals();
    }
    return mesh;
}

// A square facing a camera that looks along +z, with uv over it.
std::shared_ptr<Mesh> Wall(float half) {
    // The parameter is half the edge. Seen from the default camera, five units away, the picture
    // is about 5.8 units high, so Wall(10) fills it while Wall(0.1f) covers only some three pixels
    // in the middle.
    auto mesh = std::make_shared<Mesh>("wall");
    mesh->SetVertices({{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->RecalculateNormals();
    return mesh;
}

// A single pixel makes the sampled colour the same at every uv, so tests need not care where on
// the wall they look.
std::shared_ptr<Texture2D> Plain(Color c) {
    auto t = std::make_shared<Texture2D>(1, 1);
    t->SetPixel(0, 0, c);
    return t;
}

// Channel distance within a few steps of 8 bits.
bool Near(Color a, Color b, float tolerance = 4.0f / 255.0f) {
    // Alpha is left out of the comparison; tests that care about it read the channel directly.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Holds the scene-building helpers. MakeCamera and MakeMesh return references to components owned
// by the current engine's scene, good only until the object is destroyed or Reboot is called.
class FrameRendererTest : public test::OffscreenFixture {
protected:
    void SetUp() override { OpenOffscreen(kWidth, kHeight); }

    // A fresh engine for the next case of a table, the renderer moved over to it.
    void Reboot() {
        // The order matters: the first two lines still speak to the old engine, detaching from it
        // and taking over its options, while E() in the last line is already the new one.
        renderer->Detach();
        Boot(E().options());
        renderer->Attach(E());
    }

    // With the default position the camera looks along +z at the origin from five units away, the
    // distance behind the pixel sizes worked out in these tests.
    Camera& MakeCamera(Vector3 position = {0, 0, -5}, Color background = Color::Black()) {
        SceneObject& o = SceneObject::Create("Camera");
        o.transform().SetPosition(position);
        Camera& camera = o.AddComponent<Camera>();
        camera.backgroundColor = background;
        return camera;
    }

    // Every call makes a new object, so the order of calls is the order in the scene, on which the
    // test with two walls in one place depends. The same mesh may be passed to several calls.
    MeshRenderer& MakeMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                           Vector3 position = {}) {
        SceneObject& o = SceneObject::Create("Mesh");
        o.transform().SetPosition(position);
        o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(std::move(material));
        return r;
    }

    static std::shared_ptr<Material> Colored(ShaderKind kind, Color c) {
        auto m = std::make_shared<Material>(kind);
        m->SetColorValue(c);
        return m;
    }

    // For a screen-sized shot this is pixel (32, 48), the one just right of and above the exact
    // centre.
    static Color Middle(const Texture2D& t) { return t.GetPixel(t.width() / 2, t.height() / 2); }
};

TEST_F(FrameRendererTest, ALitRedCubeShowsRedInTheMiddleAndTheBackgroundAtTheCorners) {
    const Color background{0.2f, 0.4f, 0.6f, 1};
    for (bool withNormals : {true, false}) {
        Reboot();
        // The cube's front face is 3.5 units away, where one unit is about 24 pixels. The cube
        // thus covers the middle but stays well clear of the corners of the 64-pixel-wide picture.
        MakeCamera({0, 0, -4}, background);
        SceneObject::Create("Sun").AddComponent<Light>();
        MakeMesh(Cube(withNormals), Colored(ShaderKind::Lit, Color::Red()));
        const auto shot = Shot();
        ASSERT_EQ(shot->width(), kWidth);
        ASSERT_EQ(shot->height(), kHeight);
        const Color mid = Middle(*shot);
        // The bounds are loose because the light shades the red; only the hue is being checked.
        EXPECT_GT(mid.r, 0.6f) << "normals given: " << withNormals;
        EXPECT_LT(mid.g, 0.2f) << withNormals;
        EXPECT_LT(mid.b, 0.2f) << withNormals;
        for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
            EXPECT_TRUE(Near(shot->GetPixel(x, y), background))
                << x << "," << y << " " << shot->GetPixel(x, y);
        }
    }
}

TEST_F(FrameRendererTest, AMeshIsUploadedOnceAndAgainOnlyAfterItChanges) {
    MakeCamera();
    auto still = Cube(true);
    auto moving = Cube(true);
    MakeMesh(still, Colored(ShaderKind::Lit, Color::White()));
    MakeMesh(still, Colored(ShaderKind::Unlit, Color::White()), {1, 0, 0}); // shares the first's mesh
    MakeMesh(moving, Colored(ShaderKind::Lit, Color::White()), {-1, 0, 0});
    // Three renderers but two distinct meshes: uploads are counted per mesh, draw calls per
    // renderer.
    Step();
    EXPECT_EQ(renderer->LastFrame().meshUploads, 2) << "a shared mesh is uploaded once";
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3);
    Step();
    EXPECT_EQ(renderer->LastFrame().meshUploads, 0) << "nothing changed";
    // The edit is made on a copy of the vertices, so the mesh itself changes only through
    // SetVertices, which here is given just the first vertex.
    std::vector<Vector3> v = moving->vertices();
    v[0] = v[0] * 1.1f;
    moving->SetVertices(0, std::span<const Vector3>(v.data(), 1));
    Step();
    EXPECT_EQ(renderer->LastFrame().meshUploads, 1) << "only the mesh that moved";
}

TEST_F(FrameRendererTest, ATextureIsUploadedAgainOnlyWhenItsPixelsChange) {
    MakeCamera();
    auto texture = Plain(Color::Red());
    auto material = std::make_shared<Material>(ShaderKind::Unlit);
    material->SetMainTexture(texture);
    MakeMesh(Wall(10), material);
    // The wall fills the picture, so the middle pixel shows the texture's only colour. Shot is
    // also the frame whose counters are read on the next line.
    EXPECT_TRUE(Near(Middle(*Shot()), Color::Red()));
    EXPECT_EQ(renderer->LastFrame().textureUploads, 1);
    Step();
    EXPECT_EQ(renderer->LastFrame().textureUploads, 0);
    // Nothing but SetPixel announces the change; the next frame has to notice it by itself.
    texture->SetPixel(0, 0, Color::Green());
    EXPECT_TRUE(Near(Middle(*Shot()), Color::Green()));
    EXPECT_EQ(renderer->LastFrame().textureUploads, 1);
    // The material still refers to the texture, so the renderer meets a destroyed one while
    // drawing.
    texture->Destroy();
    EXPECT_TRUE(Near(Middle(*Shot()), Color::White())) << "a destroyed texture draws as plain white";
}

// No mesh is in the scene, so the colours come from the cameras' backgrounds alone. The camera
// with the higher depth draws later and covers what lies beneath: at depths 0 and 1 the
// full-screen blue hides the green left half, at 1 and 0 the green lands on top. The right half is
// blue both times. The left camera is made first in both cases, so the order of creation cannot
// account for both results.
TEST_F(FrameRendererTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    struct Case {
        float leftDepth;
        float fullDepth;
        Color expectedLeft;
    };
    const Color green{0, 1, 0, 1};
    const Color blue{0, 0, 1, 1};
    for (const Case& c : {Case{0, 1, blue}, Case{1, 0, green}}) {
        Reboot();
        Camera& left = MakeCamera({0, 0, -5}, green);
        left.SetRect(Rect(0, 0, 0.5f, 1));
        left.SetDepth(c.leftDepth);
        MakeCamera({0, 0, -5}, blue).SetDepth(c.fullDepth);
        const auto shot = Shot();
        EXPECT_TRUE(Near(shot->GetPixel(kWidth / 4, kHeight / 2), c.expectedLeft)) << c.leftDepth;
        EXPECT_TRUE(Near(shot->GetPixel(kWidth * 3 / 4, kHeight / 2), blue)) << c.leftDepth;
    }
}

TEST_F(FrameRendererTest, ARenderTextureCameraFillsItsPictureBeforeTheScreenShowsIt) {
    auto target = std::make_shared<RenderTexture>(16, 8);
    target->readable = true; // its pixels are read below
    Camera& offscreen = MakeCamera({0, 0, -5}, Color::Yellow());
    offscreen.targetTexture = target;
    offscreen.SetDepth(10); // higher than the screen's camera, drawn first all the same
    // In a picture 8 pixels high the one-unit wall is only about 1.4 pixels wide, running from 7.3
    // to 8.7 across and from 3.3 to 4.7 up. That still covers the centre of pixel (8, 4), the one
    // read below.
    MakeMesh(Wall(0.5f), Colored(ShaderKind::Unlit, Color::Red()));
    MakeCamera({0, 0, -5}, Color::Black());
    // Puts the render texture pixel for pixel into the bottom-left 16 by 8 of the screen, far from
    // the middle, so the two pictures can be checked in one shot.
    struct Showing : Behaviour {
        std::shared_ptr<RenderTexture> target;
        void OnOverlay() override { GUI::DrawTexture(Rect(0, 0, 16, 8), target->pixels(), Color::White()); }
    };
    SceneObject::Create("Shows").AddComponent<Showing>().target = target;
    const auto shot = Shot();
    // Both cameras drew, but only the offscreen one counts towards the target's frames.
    EXPECT_EQ(target->drawnFrames, 1u);
    EXPECT_TRUE(Near(target->pixels()->GetPixel(0, 0), Color::Yellow())) << target->pixels()->GetPixel(0, 0);
    EXPECT_TRUE(Near(target->pixels()->GetPixel(8, 4), Color::Red())) << "the wall in the middle";
    EXPECT_TRUE(Near(shot->GetPixel(1, 1), Color::Yellow())) << "shown on screen the same frame";
    EXPECT_TRUE(Near(Middle(*shot), Color::Red())) << "the screen's camera drew the scene too";
    EXPECT_TRUE(Near(shot->GetPixel(kWidth - 1, kHeight - 1), Color::Black()));
}

TEST_F(FrameRendererTest, ARenderTextureIsReadBackIntoItsPixelsOnlyWhenAsked) {
    auto target = std::make_shared<RenderTexture>(16, 8);
    // Standing at z = 5, the camera has the wall behind it, so its picture is plain yellow and the
    // wall never samples the picture being drawn.
    Camera& offscreen = MakeCamera({0, 0, 5}, Color::Yellow()); // looking away from the wall
    offscreen.targetTexture = target;
    MakeCamera({0, 0, -5}, Color::Black());
    // Shown twice: by the interface (clamped, no mipmaps) and on a wall (mipmapped, repeating).
    auto onWall = std::make_shared<Material>(ShaderKind::Unlit);
    onWall->SetMainTexture(target->pixels());
    MakeMesh(Wall(1), onWall);
    struct Showing : Behaviour {
        std::shared_ptr<RenderTexture> target;
        void OnOverlay() override { GUI::DrawTexture(Rect(0, 0, 16, 8), target->pixels(), Color::White()); }
    };
    SceneObject::Create("Shows").AddComponent<Showing>().target = target;
    // The version tells whether the CPU pixels were written, even if they were written with equal
    // values.
    const uint64_t untouched = target->pixels()->version();

    auto shot = Shot();
    EXPECT_EQ(target->drawnFrames, 1u);
    EXPECT_TRUE(Near(shot->GetPixel(1, 1), Color::Yellow())) << "the interface shows the GPU's picture";
    EXPECT_TRUE(Near(Middle(*shot), Color::Yellow())) << "and so does the wall";
    EXPECT_EQ(target->pixels()->version(), untouched) << "nothing copied back unasked";
    // Zero alpha shows that the CPU copy is still empty, although the screen already shows the
    // picture.
    EXPECT_EQ(target->pixels()->GetPixel(0, 0).a, 0.0f);

    // The request is served by the next frame and cleared by it, so later frames copy nothing
    // unless asked again.
    target->RequestReadback();
    Step();
    EXPECT_FALSE(target->readbackRequested());
    EXPECT_TRUE(Near(target->pixels()->GetPixel(0, 0), Color::Yellow())) << "copied once asked";
    const uint64_t copied = target->pixels()->version();
    // Changing the background tells the two copies apart: the screen turns blue while the CPU
    // pixels keep the yellow of the requested frame.
    offscreen.backgroundColor = Color::Blue();
    shot = Shot();
    EXPECT_TRUE(Near(shot->GetPixel(1, 1), Color::Blue()));
    EXPECT_EQ(target->pixels()->version(), copied) << "one request, one copy";
    EXPECT_TRUE(Near(target->pixels()->GetPixel(0, 0), Color::Yellow()));

    target->readable = true;
    offscreen.backgroundColor = Color::Green();
    Step();
    EXPECT_TRUE(Near(target->pixels()->GetPixel(0, 0), Color::Green())) << "readable: every frame";
    // Shot, Step, Shot and Step make four frames; the target is drawn in each, whether or not it
    // is read back.
    EXPECT_EQ(target->drawnFrames, 4u);
}

TEST_F(FrameRendererTest, ARenderTextureThatShowsItselfShowsItsLastPictureAndTwoCamerasShareIt) {
    auto target = std::make_shared<RenderTexture>(16, 16);
    Camera& offscreen = MakeCamera({0, 0, -5}, Color::Yellow());
    offscreen.targetTexture = target;
    auto mirror = std::make_shared<Material>(ShaderKind::Unlit);
    mirror->SetMainTexture(target->pixels());
    MakeMesh(Wall(1), mirror); // the middle third of the picture
    // In this first frame the target has no earlier picture, so the wall comes out dark within a
    // yellow border. That becomes the last picture the second frame shows on the wall.
    Step();
    offscreen.backgroundColor = Color::Blue();
    target->RequestReadback(); // after this frame: the CPU copy it draws with is still empty
    Step();
    const auto& pixels = *target->pixels();
    EXPECT_TRUE(Near(pixels.GetPixel(0, 0), Color::Blue()));
    // The wall shows the last picture, a little blurred by its mipmaps: its yellow border around the
    // dark wall it had then.
    const Color border = pixels.GetPixel(6, 6);
    // The wall spans pixels 5.2 to 10.8. Pixel 6 lies about 0.23 of the way across it, which falls
    // at 3.7 in the last picture, on the yellow border; pixel 8 lies at 0.59, which falls at 9.4,
    // on the old dark wall.
    const Color wall = pixels.GetPixel(8, 8);
    EXPECT_GT(border.r, 0.8f) << border;
    EXPECT_GT(border.g, 0.7f) << border;
    EXPECT_LT(border.b, 0.2f) << border;
    EXPECT_LT(wall.r, 0.6f) << wall;

    Reboot();
    auto halves = std::make_shared<RenderTexture>(16, 8);
    halves->readable = true;
    Camera& left = MakeCamera({0, 0, -5}, Color::Red());
    left.targetTexture = halves;
    left.SetRect(Rect(0, 0, 0.5f, 1));
    Camera& right = MakeCamera({0, 0, -5}, Color::Green());
    right.targetTexture = halves;
    right.SetRect(Rect(0.5f, 0, 0.5f, 1));
    // Each camera must clear only its own half, columns 0 to 7 and 8 to 15. If the second cleared
    // the whole picture, the red at column 2 would be gone. Several frames make sure the halves
    // also stay put.
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        EXPECT_TRUE(Near(halves->pixels()->GetPixel(2, 4), Color::Red())) << frame;
        EXPECT_TRUE(Near(halves->pixels()->GetPixel(13, 4), Color::Green())) << frame;
    }
}

TEST_F(FrameRendererTest, APictureOnlyOnTheGpuIsCopiedOutBeforeItIsLost) {
    struct Case {
        const char* what;
        bool dropRenderer;
    };
    for (const Case& c : {Case{"the render texture goes", false}, Case{"the renderer goes", true}}) {
        Reboot();
        auto target = std::make_shared<RenderTexture>(8, 8);
        Camera& offscreen = MakeCamera({0, 0, -5}, Color::Red());
        offscreen.targetTexture = target;
        Step();
        // Holding the pixels alone outlives the render texture, so they can still be read after it
        // is gone.
        const std::shared_ptr<Texture2D> pixels = target->pixels(); // a material could keep it so
        EXPECT_EQ(pixels->GetPixel(4, 4).a, 0.0f) << c.what;
        if (c.dropRenderer) {
            // The old renderer is gone before the new one is made for the same window. No frame
            // runs in this branch, so the copy has to happen without one. The new renderer stays
            // in the fixture for later use.
            renderer.reset();
            renderer = FrameRenderer::Create(*window);
            renderer->Attach(E());
        } else {
            // The camera holds the render texture too, so both references have to go before it is
            // released. The pixels are checked after one more frame.
            offscreen.targetTexture.reset();
            target.reset();
            Step();
        }
        EXPECT_TRUE(Near(pixels->GetPixel(4, 4), Color::Red())) << c.what;
    }
}

TEST_F(FrameRendererTest, WhatIsSwitchedOffDrawsNothingAndDrawsAgainWhenSwitchedOn) {
    // set applies the switch in either direction. off is the colour expected meanwhile: the
    // camera's background while a camera still draws, black when none is left to clear the screen.
    struct Case {
        const char* what;
        std::function<void(Camera&, MeshRenderer&, bool on)> set;
        Color off;
    };
    const Color background{0, 0, 1, 1};
    const Case cases[] = {
        {"renderer disabled", [](Camera&, MeshRenderer& r, bool on) { r.SetEnabled(on); }, background},
        {"object deactivated", [](Camera&, MeshRenderer& r, bool on) { r.gameObject().SetActive(on); },
         background},
        {"camera disabled", [](Camera& cam, MeshRenderer&, bool on) { cam.SetEnabled(on); }, Color::Black()},
        {"camera destroyed and made again",
         [this, background](Camera& cam, MeshRenderer&, bool on) {
             // By the time this runs with on set, the camera passed in has been destroyed, so the
             // branch makes a new one and must not touch cam.
             if (on) {
                 MakeCamera({0, 0, -5}, background);
             } else {
                 DestroyImmediate(cam.gameObject());
             }
         },
         Color::Black()},
    };
    for (const Case& c : cases) {
        Reboot();
        Camera& camera = MakeCamera({0, 0, -5}, background);
        MeshRenderer& wall = MakeMesh(Wall(10), Colored(ShaderKind::Unlit, Color::Red()));
        EXPECT_TRUE(Near(Middle(*Shot()), Color::Red())) << c.what;
        c.set(camera, wall, false);
        EXPECT_TRUE(Near(Middle(*Shot()), c.off)) << c.what;
        c.set(camera, wall, true);
        EXPECT_TRUE(Near(Middle(*Shot()), Color::Red())) << c.what;
    }
}

TEST_F(FrameRendererTest, AMeshRendererDrawsTheMeshOfWhicheverFilterItsObjectHasNow) {
    const Color background{0, 0, 1, 1};
    MakeCamera({0, 0, -5}, background);
    SceneObject& o = SceneObject::Create("Wall");
    o.AddComponent<MeshRenderer>().SetSharedMaterial(Colored(ShaderKind::Unlit, Color::Red()));
    // The renderer component is complete but for a mesh, which must leave the background alone and
    // not stop the frame.
    EXPECT_TRUE(Near(Middle(*Shot()), background)) << "no filter yet";
    MeshFilter& first = o.AddComponent<MeshFilter>();
    first.sharedMesh = Wall(10);
    EXPECT_TRUE(Near(Middle(*Shot()), Color::Red()));
    MeshFilter& second = o.AddComponent<MeshFilter>();
    second.sharedMesh = Wall(0.1f);
    // With both filters small the picture does not tell them apart, but it shows that the first
    // filter's large mesh is no longer used: that one would cover pixel (4, 4).
    first.sharedMesh = Wall(0.1f);
    EXPECT_TRUE(Near(Shot()->GetPixel(4, 4), background)) << "the first filter's mesh, now small";
    // The first filter is made large again before it goes, so if its mesh were still drawn after
    // the destruction, pixel (4, 4) would be red.
    first.sharedMesh = Wall(10);
    DestroyImmediate(first);
    EXPECT_TRUE(Near(Shot()->GetPixel(4, 4), background)) << "the second filter's small mesh";
    EXPECT_TRUE(Near(Middle(*Shot()), Color::Red()));
    DestroyImmediate(second);
    EXPECT_TRUE(Near(Middle(*Shot()), background)) << "no filter left";
}

TEST_F(FrameRendererTest, OfTwoWallsInTheSamePlaceTheLaterInTheSceneStaysOnTopWhateverWasSwitchedMeanwhile) {
    // toggle switches the earlier wall off and on after a first frame has drawn both. If that
    // moved it to the end of the drawing order, red would come out on top; the case that does
    // nothing gives the plain order to compare with.
    struct Case {
        ShaderKind kind;
        std::function<void(MeshRenderer& first)> toggle;
    };
    const Case cases[] = {
        {ShaderKind::Unlit, [](MeshRenderer&) {}},
        {ShaderKind::Unlit,
         [](MeshRenderer& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         }},
        {ShaderKind::Unlit,
         [](MeshRenderer& r) {
             r.gameObject().SetActive(false);
             r.gameObject().SetActive(true);
         }},
        {ShaderKind::Transparent,
         [](MeshRenderer& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        Reboot();
        MakeCamera();
        MeshRenderer& first = MakeMesh(Wall(10), Colored(c.kind, Color::Red()));
        MakeMesh(Wall(10), Colored(c.kind, Color::Green()));
        Step();
        c.toggle(first);
        EXPECT_TRUE(Near(Middle(*Shot()), Color::Green())) << static_cast<int>(c.kind);
    }
}

TEST_F(FrameRendererTest, TheFirstDirectionalLightInTheSceneLightsEvenAfterAnotherIsSwitchedOnLater) {
    MakeCamera({0, 0, -5}, Color::Black());
    SceneObject& a = SceneObject::Create("Red light");
    a.transform().SetForward({0, 0, 1}); // shining onto the wall's face
    Light& red = a.AddComponent<Light>();
    red.color = Color::Red();
    SceneObject& b = SceneObject::Create("Green light");
    b.transform().SetForward({0, 0, 1});
    Light& green = b.AddComponent<Light>();
    green.color = Color::Green();
    // Without ambient light, and with a white wall, the colour seen is that of the light alone, so
    // a green channel near zero shows that the second light adds nothing.
    RenderSettings::SetAmbientLight(Color::Black());
    MakeMesh(Wall(10), Colored(ShaderKind::Lit, Color::White()));
    // Green is switched back on before red, the reverse of their order in the scene. A renderer
    // that took the light enabled first would show green.
    red.SetEnabled(false);
    green.SetEnabled(false);
    green.SetEnabled(true);
    red.SetEnabled(true);
    const Color mid = Middle(*Shot());
    EXPECT_GT(mid.r, 0.5f) << mid;
    EXPECT_LT(mid.g, 0.1f) << mid;
}

TEST_F(FrameRendererTest, TexBlendGoesFromTheMainToTheSubTexture) {
    struct Case {
        float lerp;
        Color expected;
    };
    // Halfway between red and blue each keeps half its value, (0.5, 0, 0.5). The tolerance of 0.02
    // is about five 8-bit steps.
    for (const Case& c : {Case{0, Color::Red()}, Case{0.5f, Color(0.5f, 0, 0.5f)}, Case{1, Color::Blue()}}) {
        Reboot();
        MakeCamera();
        auto material = std::make_shared<Material>(ShaderKind::TexBlend);
        material->SetTexture("_MainTex", Plain(Color::Red()));
        material->SetTexture("_SubTex", Plain(Color::Blue()));
        material->SetFloat("_TexLerp", c.lerp);
        MakeMesh(Wall(10), material);
        const Color mid = Middle(*Shot());
        EXPECT_TRUE(Near(mid, c.expected, 0.02f)) << c.lerp << " " << mid;
    }
}

TEST_F(FrameRendererTest, EmissionShinesOnlyWithItsKeyword) {
    struct Case {
        bool keyword;
        bool colorSet;
        Color expected;
    };
    // The base colour is black and no light is in the scene, so green can only come from emission.
    // It takes both keyword and colour: either one alone leaves the wall black. The blue
    // background tells a black wall from one that was not drawn.
    for (const Case& c : {Case{true, true, Color::Green()}, Case{false, true, Color::Black()},
                          Case{true, false, Color::Black()}}) {
        Reboot();
        MakeCamera({0, 0, -5}, Color::Blue());
        auto material = Colored(ShaderKind::Lit, Color::Black());
        if (c.colorSet) {
            material->SetColor("_EmissionColor", Color::Green());
        }
        if (c.keyword) {
            material->EnableKeyword("_EMISSION");
        }
        MakeMesh(Wall(10), material);
        const Color mid = Middle(*Shot());
        EXPECT_TRUE(Near(mid, c.expected)) << c.keyword << c.colorSet << " " << mid;
    }
}

TEST_F(FrameRendererTest, OverlayQuadsCoverEverythingWhereTheyArePlaced) {
    MakeCamera();
    // The cube's front face is at z = -4.7, only 0.3 units from the camera, where the view is
    // about 0.35 units high, so the one-unit face fills the picture.
    MakeMesh(Cube(true), Colored(ShaderKind::Unlit, Color::Red()), {0, 0, -4.2f}); // right in front of it
    struct Cover : Behaviour {
        void OnOverlay() override {
            // The bottom-left quarter of the screen, then a half-transparent one over the middle.
            GUI::DrawTexture(Rect(0, 0, kWidth / 2, kHeight / 2), nullptr, Color::Magenta());
            // This quad starts exactly where the first one ends, so the two do not overlap. At
            // half alpha its blue mixes with the red cube beneath to (0.5, 0, 0.5).
            GUI::DrawTexture(Rect(kWidth / 2, kHeight / 2, 4, 4), nullptr, Color(0, 0, 1, 0.5f));
        }
    };
    SceneObject::Create("Cover").AddComponent<Cover>();
    const auto shot = Shot();
    EXPECT_TRUE(Near(shot->GetPixel(2, 2), Color::Magenta())) << "pixels count from the bottom-left";
    EXPECT_TRUE(Near(shot->GetPixel(kWidth - 3, kHeight - 3), Color::Red())) << "the cube fills the rest";
    EXPECT_TRUE(Near(shot->GetPixel(kWidth / 2 + 1, kHeight / 2 + 1), Color(0.5f, 0, 0.5f), 0.02f))
        << "blended over the cube";
}

TEST_F(FrameRendererTest, AClippedQuadIsCutToItsClipRectangle) {
    MakeCamera();
    struct Clipped : Behaviour {
        void OnOverlay() override {
            // The quad goes straight into the overlay's list, since the clip rectangle is set on
            // the quad itself. It covers the whole screen, so every edge seen comes from the clip.
            Quad2D q;
            q.rect = Rect(0, 0, kWidth, kHeight);
            q.color = Color::Green();
            q.clip = Rect(8, 8, 16, 16);
            E().render().overlay.quads.push_back(q);
        }
        // The behaviour is not part of the test fixture, so it reaches the engine through the
        // current one.
        static Engine& E() { return Engine::Current(); }
    };
    SceneObject::Create("Clipped").AddComponent<Clipped>();
    const auto shot = Shot();
    EXPECT_TRUE(Near(shot->GetPixel(10, 10), Color::Green()));
    EXPECT_TRUE(Near(shot->GetPixel(23, 23), Color::Green()));
    // The clip covers pixels 8 to 23 both ways, as 8 + 16 = 24 is already outside. The points lie
    // one pixel beyond each of its four sides, with the far corner added.
    for (auto [x, y] : {std::pair{7, 10}, {10, 7}, {24, 10}, {10, 24}, {kWidth - 1, kHeight - 1}}) {
        EXPECT_TRUE(Near(shot->GetPixel(x, y), Color::Black())) << x << "," << y;
    }
}

TEST_F(FrameRendererTest, ParticlesAndSpritesShowAsCameraFacingPictures) {
    MakeCamera({0, 0, -5}, Color::Black());
    {
        ConstructionScope scope(E());
        SceneObject& o = SceneObject::Create("Flakes");
        o.transform().SetPosition({-1, 0, 0});
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.main.playOnAwake = false;
        // With no continuous emission and no speed, the only particles are the five emitted below,
        // and they stay where they start: within 0.01 units of the object, practically on top of
        // each other.
        ps.emission.rateOverTime = 0;
        ps.main.startSpeed = 0;
        ps.main.startSize = 1.5f;
        ps.main.startColor = Color::Green();
        ps.shape.radius = 0.01f;
        ps.Emit(5);
    }
    SceneObject& s = SceneObject::Create("Sign");
    s.transform().SetPosition({1, 0, 0});
    SpriteRenderer& sprite = s.AddComponent<SpriteRenderer>();
    auto texture = std::make_shared<Texture2D>(4, 4);
    texture->SetPixels(std::vector<Color>(16, Color::White()));
    sprite.sprite = Sprite::Create(texture, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4); // one unit across
    sprite.color = Color::Red();
    const auto shot = Shot();
    // One world unit is kHeight / (2 * 5 * tan 30°) pixels at this distance.
    const float unit = kHeight / (10.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    // A unit is about 16.6 pixels, so the two are sampled at columns 15 and 48. The flakes, 1.5
    // units wide, span about 3 to 28 and the sprite 40 to 57, which leaves column 32 free for the
    // background.
    const int cx = kWidth / 2;
    const int cy = kHeight / 2;
    const Color flake = shot->GetPixel(static_cast<int>(cx - unit), cy);
    EXPECT_GT(flake.g, 0.8f) << flake;
    EXPECT_TRUE(Near(shot->GetPixel(static_cast<int>(cx + unit), cy), Color::Red()));
    EXPECT_TRUE(Near(shot->GetPixel(cx, kHeight - 2), Color::Black()));
}

TEST_F(FrameRendererTest, ACaptureThatCannotBeWrittenIsReportedAndTheOthersAreStillWritten) {
    MakeCamera();
    // A plain file stands where the first capture needs a folder, so that capture has to fail.
    Files::WriteAllTextAtomic(data.path() / "file", "not a folder");
    // The failing request comes first, so the second is written only if the failure does not end
    // the handling of the queue.
    ScreenCapture::CaptureScreenshot("file/inside.png");
    ScreenCapture::CaptureScreenshot("good.png");
    Step();
    EXPECT_TRUE(log.Contains("file/inside.png"));
    EXPECT_TRUE(Files::Exists(data.path() / "good.png"));
    // The failed request is dropped as well and is not tried again in the next frame.
    EXPECT_TRUE(E().render().captureRequests.empty());
}

TEST_F(FrameRendererTest, DetachingLeavesTheEngineWithoutARenderer) {
    MakeCamera();
    EXPECT_TRUE(E().render().hasRenderer);
    Step();
    // Clearing to the background does not count as a draw call.
    EXPECT_EQ(renderer->LastFrame().drawCalls, 0) << "a camera with nothing to draw";
    renderer->Detach();
    EXPECT_FALSE(E().render().hasRenderer);
    // The request is made while no renderer is attached; the next frame must answer it with a log
    // message instead of a file.
    ScreenCapture::CaptureScreenshot("after.png");
    Step();
    EXPECT_FALSE(Files::Exists(data.path() / "after.png"));
    EXPECT_TRUE(log.Contains("no renderer"));
}

TEST_F(FrameRendererTest, AMeshWithoutATextureLooksExactlyAsWithAPlainWhiteOne) {
    struct Case {
        const char* what;
        ShaderKind shader;
        bool normals;
    };
    const Case cases[] = {
        {"lit, with normals", ShaderKind::Lit, true},
        {"lit, faces flat", ShaderKind::Lit, false},
        {"unlit", ShaderKind::Unlit, true},
    };
    auto white = std::make_shared<Texture2D>(2, 2);
    white->SetPixels(std::vector<Color>(4, Color::White()));
    for (const Case& c : cases) {
        std::shared_ptr<Texture2D> shots[2];
        // Index 0 is the picture without a texture and index 1 the one with it; everything else
        // about the two scenes is the same.
        for (int textured = 0; textured < 2; ++textured) {
            Reboot();
            MakeCamera({0, 0, -3}, Color{0.2f, 0.4f, 0.6f, 1});
            SceneObject::Create("Sun").AddComponent<Light>().transform().SetRotation(
                Quaternion::Euler(40, 30, 0));
            auto cube = Cube(c.normals);
            std::vector<Color> colors(static_cast<size_t>(cube->vertexCount()));
            // Vertex colours vary from 0.3 to 0.9 in red, so the comparison also covers colours
            // blended across the faces and not just flat ones.
            for (size_t i = 0; i < colors.size(); ++i) {
                colors[i] = Color(0.3f + 0.1f * static_cast<float>(i % 7), 0.8f, 0.5f, 1);
            }
            cube->SetColors(colors);
            auto material = Colored(c.shader, Color{0.9f, 0.7f, 0.8f, 1});
            if (textured) {
                material->SetMainTexture(white);
            }
            MakeMesh(cube, material).transform().SetRotation(Quaternion::Euler(25, 35, 10));
            shots[textured] = Shot();
        }
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // One 8-bit step of difference is allowed per channel, less than the usual four,
                // since the two pictures should differ by no more than rounding.
                differing += Near(shots[0]->GetPixel(x, y), shots[1]->GetPixel(x, y), 1.0f / 255.0f) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0) << c.what;
        // Guards the comparison above: two pictures without a cube would match as well.
        EXPECT_FALSE(Near(Middle(*shots[0]), Color{0.2f, 0.4f, 0.6f, 1})) << c.what << ": the cube shows";
    }
}

TEST_F(FrameRendererTest, OnlyMeshesWhollyOutOfTheCamerasViewAreLeftUndrawn) {
    struct Case {
        const char* where;
        Vector3 position;
        bool drawn;
    };
    // The camera stands at z = -5 looking along +z.
    const Case cases[] = {
        {"in front", {0, 0, 0}, true},
        {"behind", {0, 0, -8}, false},
        {"far to the right", {40, 0, 0}, false},
        {"far above", {0, 40, 0}, false},
        {"past the far plane", {0, 0, 5000}, false},
        {"straddling the left edge", {-2.4f, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Reboot();
        MakeCamera();
        MakeMesh(Cube(true), Colored(ShaderKind::Lit, Color::Red()), c.position);
        Step();
        // One mesh is in the scene, so the count of draw calls says directly whether it was left
        // out.
        EXPECT_EQ(renderer->LastFrame().drawCalls, c.drawn ? 1 : 0) << c.where;
    }
}

} // namespace
} // namespace pelto
