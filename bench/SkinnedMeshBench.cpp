// Fighters: 20 skinned figures (about 650 vertices each) posed anew and drawn every frame offscreen,
// against the same bodies drawn as plain meshes; and the CPU bake of one posed figure.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FigureBuilder.h"
#include "Engine/Render/FrameRenderer.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

constexpr int kFigures = 20;

// A hidden 540 x 960 window with the renderer attached to the engine.
struct Offscreen {
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;

    // Empty when it opened; else why not.
    std::string Open(Engine& engine) {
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

// A swing of the arms and legs, as a run cycle turns them.
void Pose(const FigureBuilder::Figure& f, float phase) {
    const float swing = 40 * std::sin(phase);
    f.bone("UpperArm.R")->SetLocalEulerAngles({swing, 0, 0});
    f.bone("UpperArm.L")->SetLocalEulerAngles({-swing, 0, 0});
    f.bone("LowerArm.R")->SetLocalEulerAngles({-50, 0, 0});
    f.bone("LowerArm.L")->SetLocalEulerAngles({-50, 0, 0});
    f.bone("UpperLeg.R")->SetLocalEulerAngles({-swing, 0, 0});
    f.bone("UpperLeg.L")->SetLocalEulerAngles({swing, 0, 0});
    f.bone("LowerLeg.R")->SetLocalEulerAngles({30 + 0.5f * swing, 0, 0});
    f.bone("LowerLeg.L")->SetLocalEulerAngles({30 - 0.5f * swing, 0, 0});
}

// skinned:1 draws 20 skinned figures posed every frame; skinned:0 the same bodies as plain meshes.
void BM_FiguresFrame(benchmark::State& state) {
    const bool skinned = state.range(0) != 0;
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine(EngineOptions{.screenWidth = 540, .screenHeight = 960});
    Offscreen offscreen;
    if (std::string error = offscreen.Open(engine); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameRenderer* renderer = offscreen.renderer.get();
    std::vector<FigureBuilder::Figure> figures;
    int vertices = 0;
    {
        ConstructionScope scope(engine);
        SceneObject& cam = SceneObject::Create("Camera");
        cam.transform().SetPosition({0, 6, -9});
        cam.transform().LookAt({0, 1, 2});
        cam.AddComponent<Camera>();
        SceneObject& sun = SceneObject::Create("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>();
        for (int i = 0; i < kFigures; ++i) {
            FigureBuilder builder;
            builder.shirtColor = Color(0.2f + 0.04f * static_cast<float>(i), 0.4f, 0.8f, 1);
            SceneObject& node = SceneObject::Create("Fighter");
            node.transform().SetPosition(
                {static_cast<float>(i % 5) * 1.5f - 3, 0, static_cast<float>(i / 5) * 1.5f});
            if (skinned) {
                figures.push_back(builder.Build(node.transform()));
                vertices += figures.back().renderer->sharedMesh->vertexCount();
            } else {
                auto mesh = builder.BuildMesh();
                vertices += mesh->vertexCount();
                node.AddComponent<MeshFilter>().sharedMesh = mesh;
                node.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>());
            }
        }
    }
    engine.Frame();
    double sceneSeconds = 0;
    double uploads = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < figures.size(); ++i) {
            Pose(figures[i], 0.1f * static_cast<float>(frame) + static_cast<float>(i));
        }
        engine.Frame();
        sceneSeconds += renderer->LastFrame().sceneSeconds;
        uploads += renderer->LastFrame().meshUploads;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = renderer->LastFrame().drawCalls;
    state.counters["vertices"] = vertices;
    state.counters["sceneMsPerFrame"] = 1000.0 * sceneSeconds / n;
    state.counters["uploadsPerFrame"] = uploads / n;
    offscreen.renderer.reset();
}
BENCHMARK(BM_FiguresFrame)->ArgName("skinned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One figure posed anew and baked on the CPU into the same mesh, as tests and tools do.
void BM_BakeMesh(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine(EngineOptions{});
    FigureBuilder::Figure figure;
    {
        ConstructionScope scope(engine);
        figure = FigureBuilder{}.Build(SceneObject::Create("Fighter").transform());
    }
    Mesh baked;
    int frame = 0;
    for (auto _ : state) {
        Pose(figure, 0.1f * static_cast<float>(++frame));
        figure.renderer->BakeMesh(baked);
        benchmark::DoNotOptimize(baked.vertices().data());
    }
    state.counters["vertices"] = baked.vertexCount();
    state.SetItemsProcessed(state.iterations() * baked.vertexCount());
}
BENCHMARK(BM_BakeMesh)->Unit(benchmark::kMicrosecond);

// The world box of one posed figure, as a culling renderer asks each frame.
void BM_SkinnedBounds(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine(EngineOptions{});
    FigureBuilder::Figure figure;
    {
        ConstructionScope scope(engine);
        figure = FigureBuilder{}.Build(SceneObject::Create("Fighter").transform());
    }
    int frame = 0;
    for (auto _ : state) {
        Pose(figure, 0.1f * static_cast<float>(++frame));
        benchmark::DoNotOptimize(figure.renderer->bounds());
    }
}
BENCHMARK(BM_SkinnedBounds)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
