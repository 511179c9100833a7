// Pictures of trails, lines and labels in the world through the offscreen renderer.
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderState.h"
#include "Engine/Render/TrailRenderer.h"
#include "Engine/Render/WorldText.h"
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

// Compares red, green and blue and leaves alpha out. The default tolerance is six steps of an
// 8-bit channel, about 0.024, which absorbs rounding in the picture.
bool Near(Color a, Color b, float tolerance = 6.0f / 255.0f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Each test builds a small scene before a black background, draws it and checks single pixels or
// pixel counts. Positions are given in world units and turned into pixels by PixelOf. The camera
// stands at z = -5 and looks along +Z, so a smaller z is nearer to it and +X is to the right.
// Tests that draw several cases call Reboot before each one, or objects of one case would still
// show in the next.
class WorldDrawingTest : public test::OffscreenFixture {
protected:
    void SetUp() override {
        if (!OpenOffscreen(kWidth, kHeight)) {
            return;
        }
        SceneObject& o = SceneObject::Create("Camera");
        o.transform().SetPosition({0, 0, -5});
        camera = &o.AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
    }

    void Reboot() {
        // The renderer lets go of the running engine before Boot replaces it, and is attached to
        // whatever E() returns afterwards. The earlier scene is gone by then, so the camera is
        // made anew, and references a test took before the call must not be used.
        renderer->Detach();
        Boot(E().options());
        renderer->Attach(E());
        SceneObject& o = SceneObject::Create("Camera");
        o.transform().SetPosition({0, 0, -5});
        camera = &o.AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
    }

    // Where a world point shows in the picture, in whole pixels.
    std::pair<int, int> PixelOf(Vector3 world) const {
        // Projection times view gives coordinates from -1 to 1, which are then spread over the
        // picture. A point on the camera's axis gives (0, 0) and so pixel (32, 48). The point has
        // to lie within the view: x = 1 already gives column 64, one past the last.
        const Vector3 ndc = (camera->projectionMatrix() * camera->worldToCameraMatrix()).MultiplyPoint(world);
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
                static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight)};
    }

    static Color At(const Texture2D& t, std::pair<int, int> p) { return t.GetPixel(p.first, p.second); }

    // How many pixels of the picture pass the test, within the columns [x0, x1).
    static int Count(const Texture2D& t, const std::function<bool(Color)>& test, int x0 = 0,
                     int x1 = kWidth) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y) {
            // The column range is half open, so [0, 32) and [32, 64) split the picture without
            // counting a column twice.
            for (int x = x0; x < x1; ++x) {
                n += test(t.GetPixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    static bool Lit(Color c) { return c.r + c.g + c.b > 0.05f; }

    static std::shared_ptr<Material> Colored(ShaderKind kind, Color c) {
        auto m = std::make_shared<Material>(kind);
        m->SetColorValue(c);
        return m;
    }

    LineRenderer& MakeLine(std::span<const Vector3> points, float width, Color color) {
        LineRenderer& line = SceneObject::Create("Line").AddComponent<LineRenderer>();
        line.SetPositions(points);
        line.startWidth = line.endWidth = width;
        line.startColor = line.endColor = color;
        return line;
    }

    // An opaque blue square of side 3 facing the camera.
    void MakeWall(float z) {
        auto mesh = std::make_shared<Mesh>("wall");
        // The corners run clockwise as seen from -Z, where the camera is, and the two triangles
        // share the diagonal from corner 0 to corner 2. Reversing the order of one would turn it
        // away from the camera.
        mesh->SetVertices({{-1.5f, -1.5f, 0}, {-1.5f, 1.5f, 0}, {1.5f, 1.5f, 0}, {1.5f, -1.5f, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        SceneObject& o = SceneObject::Create("Wall");
        o.transform().SetPosition({0, 0, z});
        o.AddComponent<MeshFilter>().sharedMesh = mesh;
        o.AddComponent<MeshRenderer>().SetSharedMaterial(Colored(ShaderKind::Unlit, Color::Blue()));
    }

    WorldText& MakeLabel(std::string text, float size, Vector3 at = {}) {
        SceneObject& o = SceneObject::Create("Label");
        o.transform().SetPosition(at);
        WorldText& label = o.AddComponent<WorldText>();
        label.text = std::move(text);
        label.fontSize = size;
        return label;
    }

    Camera* camera = nullptr;
};

TEST_F(WorldDrawingTest, ATrailShowsWhereItsNodeWentAndFadesAwayAfterItsTime) {
    TrailRenderer& trail = SceneObject::Create("Trail").AddComponent<TrailRenderer>();
    trail.transform().SetPosition({-1.5f, 0, 0});
    trail.time = 1;
    trail.startWidth = trail.endWidth = 0.4f;
    trail.startColor = trail.endColor = Color::Red();
    // The node moves 0.1 a step from x = -1.5 to x = 1.4. The samples at -1, 0 and 1 lie on that
    // stretch and 1.6 lies past its end. The trail's time of one second has to outlast the steps,
    // or the part at x = -1 would be gone before the picture.
    for (int i = 0; i < 30; ++i) {
        trail.transform().SetPosition({-1.5f + 0.1f * static_cast<float>(i), 0, 0});
        Step();
    }
    auto shot = Shot();
    for (float x : {-1.0f, 0.0f, 1.0f}) {
        EXPECT_TRUE(Near(At(*shot, PixelOf({x, 0, 0})), Color::Red()))
            << x << ": " << At(*shot, PixelOf({x, 0, 0}));
    }
    EXPECT_FALSE(Lit(At(*shot, PixelOf({0, 0.5f, 0})))) << "no wider than its width";
    EXPECT_FALSE(Lit(At(*shot, PixelOf({1.6f, 0, 0})))) << "not past the node";

    // Longer than the trail's time of 1, so even the newest point, left at x = 1.4, has run out.
    StepSeconds(1.1);
    shot = Shot();
    EXPECT_EQ(Count(*shot, Lit), 0) << "a node standing still leaves nothing drawn";
}

TEST_F(WorldDrawingTest, AClearedTrailDrawsNothing) {
    TrailRenderer& trail = SceneObject::Create("Trail").AddComponent<TrailRenderer>();
    trail.startColor = trail.endColor = Color::White();
    for (int i = 0; i < 10; ++i) {
        trail.transform().SetPosition({-1 + 0.2f * static_cast<float>(i), 0, 0});
        Step();
    }
    EXPECT_GT(Count(*Shot(), Lit), 50);
    trail.Clear();
    // Clear drops what was recorded so far; with emitting off the node can't start a new stretch
    // before the picture.
    trail.emitting = false;
    EXPECT_EQ(Count(*Shot(), Lit), 0);
}

TEST_F(WorldDrawingTest, ALineInItsNodesSpaceMovesWithTheNodeAndAWorldLineStays) {
    const Vector3 points[] = {{-1, 0, 0}, {1, 0, 0}};
    for (bool world : {false, true}) {
        Reboot();
        LineRenderer& line = MakeLine(points, 0.3f, Color::White());
        line.useWorldSpace = world;
        // The node's move carries the line to y = 1 in node space and leaves it at y = 0 in world
        // space. At a half width of 0.15 the two places don't overlap, so one sample at each tells
        // them apart.
        line.transform().SetPosition({0, 1, 0});
        const auto shot = Shot();
        const Vector3 expected = world ? Vector3(0, 0, 0) : Vector3(0, 1, 0);
        const Vector3 other = world ? Vector3(0, 1, 0) : Vector3(0, 0, 0);
        EXPECT_TRUE(Lit(At(*shot, PixelOf(expected)))) << "world space " << world;
        EXPECT_FALSE(Lit(At(*shot, PixelOf(other)))) << "world space " << world;
    }
}

TEST_F(WorldDrawingTest, ALoopDrawsTheSideBackToItsFirstPoint) {
    // At half width 0.2 a mitred corner reaches out to 1.2, while the plain sides end at 1. The
    // corner samples at 1.1 therefore lie on no side and are lit by a joint alone.
    const Vector3 square[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (bool loop : {false, true}) {
        Reboot();
        MakeLine(square, 0.4f, Color::White()).loop = loop;
        const auto shot = Shot();
        EXPECT_TRUE(Lit(At(*shot, PixelOf({1, 0, 0})))) << "an inner side, loop " << loop;
        EXPECT_EQ(Lit(At(*shot, PixelOf({-1, 0, 0}))), loop) << "the closing side";
        // The corner where the loop closes is mitred like the others.
        EXPECT_EQ(Lit(At(*shot, PixelOf({-1.1f, -1.1f, 0}))), loop);
        EXPECT_TRUE(Lit(At(*shot, PixelOf({1.1f, -1.1f, 0})))) << "an inner corner";
    }
}

TEST_F(WorldDrawingTest, ABendLeavesNoGapAtTheOuterCorner) {
    // At half width 0.3 the quad of the first side stops at x = 0 and that of the second starts at
    // y = 0, so (0.2, -0.2) belongs to neither. The mitre's tip is at (0.3, -0.3), half as far out
    // as the last sample.
    const Vector3 bend[] = {{-1.5f, 0, 0}, {0, 0, 0}, {0, 1.5f, 0}};
    MakeLine(bend, 0.6f, Color::White());
    const auto shot = Shot();
    // Two plain quads would leave the square outside the corner empty; the shared, mitred joint fills it.
    EXPECT_TRUE(Lit(At(*shot, PixelOf({0.2f, -0.2f, 0}))));
    EXPECT_TRUE(Lit(At(*shot, PixelOf({-0.2f, 0.2f, 0}))));
    EXPECT_FALSE(Lit(At(*shot, PixelOf({0.6f, -0.6f, 0})))) << "and reaches no further than the mitre";
}

TEST_F(WorldDrawingTest, VertexColoursAreMultipliedByTheMaterialColour) {
    const Vector3 points[] = {{-1, 0, 0}, {1, 0, 0}};
    struct Case {
        ShaderKind kind;
        Color expected;
    };
    // Line (0, 1, 1, 0.5) times material (1, 1, 0, 1): green, at half strength where blended over black.
    for (const Case& c :
         {Case{ShaderKind::Unlit, Color(0, 1, 0)}, Case{ShaderKind::Transparent, Color(0, 0.5f, 0)},
          Case{ShaderKind::Particle, Color(0, 0.5f, 0)}}) {
        Reboot();
        LineRenderer& line = MakeLine(points, 0.5f, Color(0, 1, 1, 0.5f));
        line.SetSharedMaterial(Colored(c.kind, Color(1, 1, 0, 1)));
        const auto shot = Shot();
        const Color got = At(*shot, PixelOf({0, 0, 0}));
        // Over black, mixing by alpha and adding colour times alpha both give 0.5 green, so this
        // checks the multiplication and not which of the two blends a shader uses.
        EXPECT_TRUE(Near(got, c.expected)) << static_cast<int>(c.kind) << ": " << got;
    }
}

TEST_F(WorldDrawingTest, ALabelIsHiddenBehindAWallAndShowsInFrontOfIt) {
    // The null check has to come first, since valid() is called through the pointer. Without a
    // font the test is skipped, not failed.
    if (!Font::Default() || !Font::Default()->valid()) {
        GTEST_SKIP() << "the default font is not installed here";
    }
    const auto red = [](Color c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; };
    // The label stands at z = 0, 5 units from the camera. A wall at z = -1 is 4 units away and
    // must cover it; one at z = 1 is 6 away and must not. The wall's side of 3 exceeds the font
    // size of 1.5, so no red may show round its edges in the first case.
    for (float wallZ : {-1.0f, 1.0f}) {
        Reboot();
        MakeWall(wallZ);
        MakeLabel("\xE2\x96\x88", 1.5f).color = Color::Red(); // a full block
        const auto shot = Shot();
        const Color middle = At(*shot, PixelOf({0, 0, 0}));
        if (wallZ < 0) {
            EXPECT_EQ(Count(*shot, red), 0) << "the wall in front hides the label";
            EXPECT_TRUE(Near(middle, Color::Blue())) << middle;
        } else {
            EXPECT_GT(Count(*shot, red), 100) << "the label in front of the wall shows";
            EXPECT_TRUE(Near(middle, Color::Red())) << middle;
        }
    }
}

TEST_F(WorldDrawingTest, RichTextColourTagsColourTheGlyphsInTheWorld) {
    if (!Font::Default() || !Font::Default()->valid()) {
        GTEST_SKIP() << "the default font is not installed here";
    }
    MakeLabel("<color=#ff0000>\xE2\x96\x88</color><color=#0000ff>\xE2\x96\x88</color>", 1.2f);
    const auto shot = Shot();
    const auto red = [](Color c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; };
    const auto blue = [](Color c) { return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f; };
    // The block of text is centred on the node, so the seam between the two glyphs falls at the
    // middle column, 32. The checks for zero below leave out columns 31 and 32, where either
    // colour may land.
    const int mid = kWidth / 2;
    // Reading along +X, as the camera sees it: the first glyph on the left.
    EXPECT_GT(Count(*shot, red, 0, mid), 100);
    EXPECT_GT(Count(*shot, blue, mid, kWidth), 100);
    EXPECT_EQ(Count(*shot, red, mid + 1, kWidth), 0);
    EXPECT_EQ(Count(*shot, blue, 0, mid - 1), 0);
}

TEST_F(WorldDrawingTest, ALabelSeenFromBehindShowsMirroredAndOneTurnedToTheCameraReadsRight) {
    if (!Font::Default() || !Font::Default()->valid()) {
        GTEST_SKIP() << "the default font is not installed here";
    }
    const auto red = [](Color c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; };
    const int mid = kWidth / 2;
    for (float turn : {0.0f, 180.0f}) {
        Reboot();
        WorldText& label =
            MakeLabel("<color=#ff0000>\xE2\x96\x88</color><color=#0000ff>\xE2\x96\x88</color>", 1.2f);
        // Half a turn about Y keeps the label upright and swaps left and right for the camera, so
        // the red glyph changes halves. The count also proves that the back of a label is drawn at
        // all.
        label.transform().SetRotation(Quaternion::Euler(0, turn, 0));
        const auto shot = Shot();
        if (turn == 0) {
            EXPECT_GT(Count(*shot, red, 0, mid), 100);
        } else {
            EXPECT_GT(Count(*shot, red, mid, kWidth), 100) << "from behind the first glyph is on the right";
        }
    }
}

TEST_F(WorldDrawingTest, EachKindOnALayerTheCameraMasksOutDrawsNothing) {
    constexpr int kLayer = 7;
    const bool hasFont = Font::Default() && Font::Default()->valid();
    struct Case {
        const char* kind;
        std::function<SceneObject&()> make;
    };
    const Vector3 across[] = {{-1.5f, 0, 0}, {1.5f, 0, 0}};
    // The objects are made inside functions because Reboot would take away anything made before
    // it. The return types are written out since a lambda would otherwise deduce a SceneObject by
    // value instead of a reference to the one in the scene.
    const std::vector<Case> cases = {
        {"trail",
         [this]() -> SceneObject& {
             TrailRenderer& trail = SceneObject::Create("Trail").AddComponent<TrailRenderer>();
             trail.startWidth = trail.endWidth = 0.4f;
             trail.startColor = trail.endColor = Color::Red();
             for (int i = 0; i < 20; ++i) {
                 trail.transform().SetPosition({-1 + 0.1f * static_cast<float>(i), 0, 0});
                 Step();
             }
             return trail.gameObject();
         }},
        {"blended line",
         [this, &across]() -> SceneObject& { return MakeLine(across, 0.4f, Color::Red()).gameObject(); }},
        {"opaque line",
         [this, &across]() -> SceneObject& {
             LineRenderer& line = MakeLine(across, 0.4f, Color::White());
             line.SetSharedMaterial(Colored(ShaderKind::Unlit, Color::Red()));
             return line.gameObject();
         }},
        {"label",
         [this]() -> SceneObject& {
             WorldText& label = MakeLabel("\xE2\x96\x88", 1.5f);
             label.color = Color::Red();
             return label.gameObject();
         }},
    };
    const auto red = [](Color c) { return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f; };
    for (const Case& c : cases) {
        if (std::string(c.kind) == "label" && !hasFont) {
            continue;
        }
        SCOPED_TRACE(c.kind);
        Reboot();
        c.make().layer = kLayer;
        // Bit 7 alone is 128, and its complement keeps all the other layers. The same object is
        // drawn under both masks, so the second picture proves that the mask, not a missing
        // object, left the first one empty.
        camera->cullingMask = ~(1 << kLayer);
        EXPECT_EQ(Count(*Shot(), red), 0) << "masked out";
        camera->cullingMask = 1 << kLayer;
        EXPECT_GT(Count(*Shot(), red), 20) << "on the camera's only layer";
    }
}

} // namespace
} // namespace pelto
