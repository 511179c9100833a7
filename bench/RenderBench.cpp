// Cost of one drawn frame offscreen (540 x 960, the GL the machine has): N lit meshes, and a large
// mesh that deforms every frame as the snow and the ball do.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/TrailRenderer.h"
#include "Engine/Render/WorldText.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pelto {
namespace {

// A grid of side x side quads in the xz plane, facing up.
std::shared_ptr<Mesh> Grid(int side, float size) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // Vertices go row by row along x, then z, with side + 1 in a row because both edges are
    // included. BM_RenderFrame relies on this order to pick out one row as a contiguous range.
    for (int z = 0; z <= side; ++z) {
        for (int x = 0; x <= side; ++x) {
            vertices.push_back({size * (static_cast<float>(x) / side - 0.5f), 0,
                                size * (static_cast<float>(z) / side - 0.5f)});
        }
    }
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            // The quad's corner with the lowest x and z; adding side + 1 moves one row on in z.
            // With side 8, the quad at x = 2, z = 1 has a = 11 and the triangles 11, 20, 21 and
            // 11, 21, 12. That order makes the edges' cross product point up, so reversing it
            // would turn the normals down.
            const int a = z * (side + 1) + x;
            triangles.insert(triangles.end(), {a, a + side + 1, a + side + 2, a, a + side + 2, a + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>("grid");
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

// A hidden 540 x 960 window with the renderer attached to the engine.
struct Offscreen {
    // Declared before the renderer, so it is destroyed after it: the renderer is created on this
    // window and must not outlive it.
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;

    // Empty when it opened; else why not.
    std::string Open(Engine& engine) {
        // A failure to open the window becomes text, so that the benchmark can be skipped with a
        // reason on a machine without a display. Exceptions from the renderer's creation below are
        // not caught here.
        try {
            window = Window::Open({.width = 540, .height = 960, .visible = false});
        } catch (const std::exception& e) {
            return e.what();
        }
        window->PumpEvents(engine);
        renderer = FrameRenderer::Create(*window);
        renderer->Attach(engine);
        return "";
    }
};

// state.range(0) lit meshes of 2 x 8 x 8 triangles; state.range(1) the side of a grid that deforms
// every frame (0 for none).
void BM_RenderFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    // The engine is declared before the offscreen window and renderer, so on every way out, the
    // early return included, they are destroyed first.
    Engine engine(EngineOptions{.screenWidth = 540, .screenHeight = 960});
    Offscreen offscreen;
    if (std::string error = offscreen.Open(engine); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameRenderer* renderer = offscreen.renderer.get();

    auto material = std::make_shared<Material>(ShaderKind::Lit);
    material->SetColorValue(Color(0.9f, 0.95f, 1.0f));
    std::shared_ptr<Mesh> deforming;
    {
        // The scene is built inside this scope, which closes before the first frame is run.
        ConstructionScope scope(engine);
        SceneObject& cam = SceneObject::Create("Camera");
        cam.transform().SetPosition({0, 12, -12});
        cam.transform().LookAt({0, 0, 0});
        cam.AddComponent<Camera>();
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>();
        // All tiles share this one mesh and one material, so a larger N adds objects to draw but
        // no new geometry.
        auto tile = Grid(8, 0.8f);
        const int n = static_cast<int>(state.range(0));
        for (int i = 0; i < n; ++i) {
            SceneObject& o = SceneObject::Create("Tile");
            // Rows of 20, one unit apart, which leaves gaps of 0.2 between tiles 0.8 wide. Tile 45
            // lands at x = 5 - 10 = -5, z = 2 - 5 = -3.
            o.transform().SetPosition({static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) - 5});
            o.AddComponent<MeshFilter>().sharedMesh = tile;
            o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        }
        if (state.range(1) > 0) {
            // A side of 200 makes 201 * 201 = 40,401 vertices and 80,000 triangles.
            deforming = Grid(static_cast<int>(state.range(1)), 20);
            SceneObject& o = SceneObject::Create("Snow");
            o.AddComponent<MeshFilter>().sharedMesh = deforming;
            o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        }
    }
    // One frame before the loop keeps the scene's first-frame work, such as the first upload of
    // its meshes, out of the timing.
    engine.Frame();
    double sceneSeconds = 0;
    double uploads = 0;
    double uploadBytes = 0;
    int frame = 0;
    std::vector<Vector3> row;
    for (auto _ : state) {
        if (deforming) {
            // One row of the field pressed down a little, as a rolling ball does.
            const int side = static_cast<int>(state.range(1)) + 1;
            // Here side is the vertices in a row, one more than the quads. At 201, frame 3 starts
            // at vertex 603; after the last row, which ends exactly at the mesh's last vertex, it
            // wraps to row 0 and presses each row a further 0.001 down.
            const int first = (frame++ % side) * side;
            row.assign(deforming->vertices().begin() + first, deforming->vertices().begin() + first + side);
            for (Vector3& v : row) {
                v.y -= 0.001f;
            }
            // Only the changed row is handed over, with its first index, so the upload counters
            // show what a partial change costs. The normals are left as they were.
            deforming->SetVertices(first, std::span<const Vector3>(row));
        }
        engine.Frame();
        // The statistics describe the latest frame alone, so they are added up after each one and
        // divided by the iterations at the end.
        sceneSeconds += renderer->LastFrame().sceneSeconds;
        uploads += renderer->LastFrame().meshUploads;
        uploadBytes += static_cast<double>(renderer->LastFrame().meshUploadBytes);
    }
    // This is the last frame's count, not an average. It has to be read before the renderer is
    // reset below.
    state.counters["drawCalls"] = renderer->LastFrame().drawCalls;
    state.counters["sceneMsPerFrame"] = 1000.0 * sceneSeconds / static_cast<double>(state.iterations());
    state.counters["uploadsPerFrame"] = uploads / static_cast<double>(state.iterations());
    state.counters["uploadKiBPerFrame"] = uploadBytes / 1024.0 / static_cast<double>(state.iterations());
    // The renderer goes first, while the window, the engine and the meshes and material held here
    // are all still alive.
    offscreen.renderer.reset();
}
// Each pair is the number of tiles and the side of the deforming grid; the last one draws the grid
// alone.
BENCHMARK(BM_RenderFrame)
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({0, 200})
    ->Unit(benchmark::kMillisecond);

// A scene of 5,000 static objects and 200 that move every frame, each a small lit quad, seen by one
// camera. With an empty viewport the camera draws nothing, so the renderer's cost is gathering what to
// draw (and the world placements); with the full viewport it is gathering and drawing. Their
// difference is the draw.
void BM_RenderGatherAndDraw(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine(EngineOptions{.screenWidth = 540, .screenHeight = 960});
    Offscreen offscreen;
    if (std::string error = offscreen.Open(engine); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameRenderer* renderer = offscreen.renderer.get();

    auto material = std::make_shared<Material>(ShaderKind::Lit);
    material->SetColorValue(Color(0.9f, 0.95f, 1.0f));
    // A single quad of two triangles, so that the cost per object outweighs the cost of its
    // geometry.
    auto tile = Grid(1, 0.4f);
    constexpr int kStatic = 5000;
    constexpr int kMoving = 200;
    std::vector<Transform*> moving;
    {
        ConstructionScope scope(engine);
        SceneObject& cam = SceneObject::Create("Camera");
        cam.transform().SetPosition({0, 40, -40});
        cam.transform().LookAt({0, 0, 0});
        Camera& camera = cam.AddComponent<Camera>();
        if (!draw) {
            camera.SetRect(Rect(0, 0, 0, 0));
        }
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>();
        // Static tiles in groups under a few parents, as scenery is laid out.
        SceneObject* group = nullptr;
        for (int i = 0; i < kStatic; ++i) {
            // A new parent every 100 tiles makes 50 groups. As i = 0 starts one, group is never
            // null when it is used below.
            if (i % 100 == 0) {
                group = &SceneObject::Create("Group");
            }
            SceneObject& o = SceneObject::Create("Tile", &group->transform());
            // Each group is one row along x, and the next group lies 0.6 further in z. Tile 250 is
            // at x = 50 * 0.6 - 30 = 0, z = 2 * 0.6 - 15 = -13.8.
            o.transform().SetLocalPosition(
                {static_cast<float>(i % 100) * 0.6f - 30, 0, static_cast<float>(i / 100) * 0.6f - 15});
            o.AddComponent<MeshFilter>().sharedMesh = tile;
            o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        }
        for (int i = 0; i < kMoving; ++i) {
            SceneObject& o = SceneObject::Create("Mover");
            o.AddComponent<MeshFilter>().sharedMesh = tile;
            o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
            // The transforms are kept so that the loop can move them without looking them up,
            // which would add to the timed work.
            moving.push_back(&o.transform());
        }
    }
    engine.Frame();
    double sceneSeconds = 0;
    double renderSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < moving.size(); ++i) {
            // 200 steps of 0.0314 come to about 6.28, so the movers are spread evenly round the
            // whole circle. Each frame turns them by 0.01 radians, about 0.2 units at radius 20,
            // so every one of them has a new placement each frame.
            const float a = 0.01f * static_cast<float>(frame) + static_cast<float>(i) * 0.0314f;
            moving[i]->SetPosition({20 * std::cos(a), 1, 20 * std::sin(a)});
        }
        engine.Frame();
        sceneSeconds += renderer->LastFrame().sceneSeconds;
        // The whole Render phase as the engine times it, set beside the renderer's own scene time.
        // The profile holds the last frame's values, so it is read after every frame.
        renderSeconds += engine.profile().lastSeconds[static_cast<size_t>(FramePhase::Render)];
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer->LastFrame().drawCalls;
    state.counters["sceneMsPerFrame"] = 1000.0 * sceneSeconds / n;
    state.counters["renderMsPerFrame"] = 1000.0 * renderSeconds / n;
    offscreen.renderer.reset();
}
BENCHMARK(BM_RenderGatherAndDraw)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 20 trails circling (each about 30 points, blended) and 20 labels in the world, as a busy fight shows
// them. state.range(0) labels change their text every frame (a counting multiplier), else none. The
// Cameras step holds the trails' recording; the scene time holds their strips and the labels' glyphs.
void BM_RenderTrailsAndLabels(benchmark::State& state) {
    const bool relabel = state.range(0) != 0;
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine(EngineOptions{.screenWidth = 540, .screenHeight = 960});
    Offscreen offscreen;
    if (std::string error = offscreen.Open(engine); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameRenderer* renderer = offscreen.renderer.get();
    constexpr int kCount = 20;
    std::vector<TrailRenderer*> trails;
    std::vector<WorldText*> labels;
    {
        ConstructionScope scope(engine);
        SceneObject& cam = SceneObject::Create("Camera");
        cam.transform().SetPosition({0, 8, -12});
        cam.transform().LookAt({0, 0, 0});
        cam.AddComponent<Camera>();
        for (int i = 0; i < kCount; ++i) {
            TrailRenderer& t = SceneObject::Create("Trail").AddComponent<TrailRenderer>();
            t.time = 0.5f;
            t.startWidth = 0.3f;
            // The trail narrows to nothing and, with an end colour of zero alpha, fades out along
            // its length.
            t.endWidth = 0;
            t.endColor = Color(1, 1, 1, 0);
            trails.push_back(&t);
            SceneObject& o = SceneObject::Create("Label");
            // Five columns, 2 apart: label 7 stands at x = 2 * 2 - 4 = 0, z = 1 * 2 - 3 = -1.
            o.transform().SetPosition(
                {static_cast<float>(i % 5) * 2 - 4, 1, static_cast<float>(i / 5) * 2 - 3});
            WorldText& label = o.AddComponent<WorldText>();
            // The two escaped bytes are the multiplication sign in UTF-8. A hex escape runs on
            // through any hex digits, so it matters that the next character is a '<'.
            label.text = "<color=#ffd000>\xC3\x97</color>1.5";
            label.fontSize = 0.6f;
            labels.push_back(&label);
        }
    }
    engine.Frame();
    double sceneSeconds = 0;
    double trailSeconds = 0;
    double points = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < trails.size(); ++i) {
            // 20 steps of 0.314 spread the trails round the circle, on radii 1 to 4. At 0.12
            // radians a frame, the outermost moves about 0.48 units and the innermost 0.12, so the
            // strips differ in length.
            const float a = 0.12f * static_cast<float>(frame) + static_cast<float>(i) * 0.314f;
            const float r = 1 + static_cast<float>(i % 4);
            trails[i]->transform().SetPosition({r * std::cos(a), 0.5f, r * std::sin(a)});
        }
        if (relabel) {
            for (size_t i = 0; i < labels.size(); ++i) {
                // Adding i gives the labels different numbers within a frame, and each label's
                // number changes every frame. In frame 95, label 7 shows 102 % 100 = 2.
                labels[i]->text =
                    "<color=#ffd000>\xC3\x97</color>" + std::to_string((frame + static_cast<int>(i)) % 100);
            }
        }
        engine.Frame();
        sceneSeconds += renderer->LastFrame().sceneSeconds;
        trailSeconds += engine.profile().lastSeconds[static_cast<size_t>(FramePhase::Cameras)];
        for (const TrailRenderer* t : trails) {
            points += t->positionCount();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer->LastFrame().drawCalls;
    state.counters["sceneMsPerFrame"] = 1000.0 * sceneSeconds / n;
    state.counters["trailStepMsPerFrame"] = 1000.0 * trailSeconds / n;
    // Averaged over frames and then over trails. The frames at the start, when the trails are
    // still growing, pull it down a little in short runs.
    state.counters["pointsPerTrail"] = points / n / kCount;
    offscreen.renderer.reset();
}
BENCHMARK(BM_RenderTrailsAndLabels)->ArgName("relabel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pelto
