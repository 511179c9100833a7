// Navigation hot paths: one crowd step of 20 agents walking a long floor among boxes, and building
// the navigation mesh of that floor (10 x 150 units, 20 boxes) as a scene does at its start.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Navigation/NavMeshSurface.h"
#include "Engine/Navigation/NavigationWorld.h"
#include "Engine/Physics/BoxCollider.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

// A floor 10 wide (x) and 150 long (z) with its top at y = 0, and 20 boxes along it, left and right
// of the middle in turn, so the way zigzags.
NavMeshSurface& BuildCourse() {
    auto& floor = SceneObject::Create("Floor");
    floor.transform().SetPosition(Vector3(0, -0.5f, 75));
    floor.AddComponent<BoxCollider>().SetSize(Vector3(10, 1, 150));
    auto& surface = floor.AddComponent<NavMeshSurface>();
    for (int i = 0; i < 20; ++i) {
        auto& box = SceneObject::Create("Box" + std::to_string(i));
        box.transform().SetPosition(Vector3(i % 2 ? 2.0f : -2.0f, 0.75f, 7.0f + 7.0f * i));
        box.AddComponent<BoxCollider>().SetSize(Vector3(4, 1.5f, 1.5f));
    }
    return surface;
}

void BM_BuildNavMesh(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    NavMeshSurface& surface = BuildCourse();
    for (auto _ : state) {
        if (!surface.BuildNavMesh()) {
            state.SkipWithError("the mesh was not built");
            break;
        }
    }
    state.counters["polygons"] = surface.polygonCount();
}
BENCHMARK(BM_BuildNavMesh)->Unit(benchmark::kMillisecond);

void BM_CrowdStep20Agents(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    BuildCourse();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        auto& o = SceneObject::Create("Agent" + std::to_string(i));
        o.transform().SetPosition(Vector3(-4.0f + 2.0f * (i % 5), 0, 1.0f + 1.5f * (i / 5)));
        agents.push_back(&o.AddComponent<NavMeshAgent>());
    }
    NavigationWorld& world = NavigationWorld::Of(engine);
    // Half walk up the floor and half back down, so they meet and pass each other.
    auto send = [&agents] {
        for (size_t i = 0; i < agents.size(); ++i) {
            NavMeshAgent& a = *agents[i];
            if (!a.hasPath()) {
                const bool far = a.transform().position().z < 75;
                a.SetDestination(Vector3(-3.0f + 1.5f * (i % 5), 0, far ? 148.0f : 2.0f));
            }
        }
    };
    send();
    world.Step(1.0f / 60);
    int frames = 0;
    for (auto _ : state) {
        world.Step(1.0f / 60);
        if (++frames % 600 == 0) {
            state.PauseTiming();
            send();
            state.ResumeTiming();
        }
    }
    int moving = 0;
    for (auto* a : agents) {
        moving += a->velocity().Magnitude() > 0.5f;
    }
    state.counters["agents"] = world.agentsOnMesh();
    state.counters["moving"] = moving;
}
BENCHMARK(BM_CrowdStep20Agents)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
