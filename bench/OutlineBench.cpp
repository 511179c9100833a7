// Cost of the halo around one object at 540 x 960 offscreen (the GL the machine has): a frame of 100
// lit tiles and one object, without the filter, with it and nothing on its layer, and with the object
// outlined, at a full-size, a half-size and a quarter-size mask; the object still (the halo is laid
// over again as it was) and turning (mask and blurs drawn every frame).
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Lib/Effects/OutlineFilter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

std::shared_ptr<Mesh> Box(float size) {
    auto mesh = std::make_shared<Mesh>("box");
    const float h = size * 0.5f;
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i) {
        v.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    }
    mesh->SetVertices(v);
    mesh->SetTriangles({0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                        2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
    return mesh;
}

// state.range(0): 0 no filter, 1 a filter with nothing on its layer, 2 the object outlined, 3 the
// object outlined and turning; state.range(1): the mask's downsample.
void BM_OutlineFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine(EngineOptions{.screenWidth = 540, .screenHeight = 960});
    std::unique_ptr<Window> window;
    try {
        window = Window::Open({.width = 540, .height = 960, .visible = false});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    window->PumpEvents(engine);
    auto renderer = FrameRenderer::Create(*window);
    renderer->Attach(engine);

    constexpr int kLayer = 30;
    auto material = std::make_shared<Material>(ShaderKind::Lit);
    Transform* turning = nullptr;
    {
        ConstructionScope scope(engine);
        SceneObject& cam = SceneObject::Create("Camera");
        cam.transform().SetPosition({0, 8, -10});
        cam.transform().LookAt({0, 0, 0});
        cam.AddComponent<Camera>();
        if (state.range(0) > 0) {
            OutlineFilter& filter = cam.AddComponent<OutlineFilter>();
            filter.outlineLayer = 1 << kLayer;
            filter.width = 6;
            filter.cutOut = 1;
            filter.downsample = static_cast<int>(state.range(1));
        }
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>();
        auto tile = Box(0.5f);
        for (int i = 0; i < 100; ++i) {
            SceneObject& o = SceneObject::Create("Tile");
            o.transform().SetPosition({static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 5});
            o.AddComponent<MeshFilter>().sharedMesh = tile;
            o.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        }
        SceneObject& chest = SceneObject::Create("Chest");
        chest.transform().SetPosition({0, 1, 0});
        chest.layer = state.range(0) >= 2 ? kLayer : 0;
        if (state.range(0) == 3) {
            turning = &chest.transform();
        }
        chest.AddComponent<MeshFilter>().sharedMesh = Box(2);
        chest.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }
    engine.Frame();
    double sceneSeconds = 0;
    float angle = 0;
    for (auto _ : state) {
        if (turning) {
            angle += 1;
            turning->SetEulerAngles({0, angle, 0});
        }
        engine.Frame();
        sceneSeconds += renderer->LastFrame().sceneSeconds;
    }
    state.counters["drawCalls"] = renderer->LastFrame().drawCalls;
    state.counters["sceneMsPerFrame"] = 1000.0 * sceneSeconds / static_cast<double>(state.iterations());
    renderer.reset();
}
BENCHMARK(BM_OutlineFrame)
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({2, 2})
    ->Args({2, 1})
    ->Args({2, 4})
    ->Args({3, 2})
    ->Args({3, 1})
    ->Args({3, 4})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pelto
