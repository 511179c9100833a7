// Building one segment's snow field (when the course is made), and one frame of ploughing it with a
// ball of radius 2 (the road's share of a running frame).
#include "App/Scenes/SnowballCourse.h"
#include "App/Scenes/SnowballContent.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Spline/Spline.h"
#include "Game/Snowball/Road.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace pelto {
namespace {

// state.range(0) picks the segment template: 0 the start (30 units), then the random ones.
const TemplateRef& Pick(int index) {
    static const std::vector<TemplateRef> all = [] {
        std::vector<TemplateRef> t{SnowballCourse::StartRoadTemplate(BuiltInSnowballContent())};
        for (const TemplateRef& r : SnowballCourse::RoadTemplates(BuiltInSnowballContent())) {
            t.push_back(r);
        }
        t.push_back(SnowballCourse::LastRoadTemplate(BuiltInSnowballContent()));
        return t;
    }();
    return all.at(static_cast<size_t>(index));
}

// Initialize of one segment: its surface, the snow vertices, the mesh and its normals, and the
// bare patches of its trigger volumes.
void BM_BuildSnowField(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    Road& road =
        *Instantiate(Pick(static_cast<int>(state.range(0))), Vector3(), Quaternion()).GetComponent<Road>();
    for (auto _ : state) {
        road.Initialize(10, 4, 0.2f, 0.3f);
        benchmark::DoNotOptimize(road.vertices.data());
    }
    state.SetLabel(road.gameObject().name);
    state.counters["vertices"] = static_cast<double>(road.vertices.size());
    state.counters["length"] = road.Length();
}
BENCHMARK(BM_BuildSnowField)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// One running frame's MoveBall: a ball of radius 2 moved on by a frame at 8 units a second,
// weaving, pressing what it meets, the mesh updated. The field is laid again (untimed) whenever the
// ball reaches the end.
void BM_PloughFrameRadius2(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    Road& road = *Instantiate(Pick(2), Vector3(), Quaternion()).GetComponent<Road>();
    road.Initialize(10, 4, 0.2f, 0.3f);
    SceneObject& ball = SceneObject::Create("Ball");
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetRadius(2);
    const float length = road.Length();
    const float step = 8.0f / 60.0f;
    float distance = 2;
    int contacts = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (distance > length - 2) {
            state.PauseTiming();
            road.Initialize(10, 4, 0.2f, 0.3f);
            distance = 2;
            state.ResumeTiming();
        }
        const float t = distance / length;
        const RoadSample s = road.GetSampleWorld(t);
        ball.transform().SetPosition(s.position + s.rotation * Vector3(3 * std::sin(distance * 0.2f), 0, 0) +
                                     s.up * 1.8f);
        road.MoveBall(t, 2, sphere, [&contacts](Vector3) { ++contacts; });
        distance += step;
        ++frames;
    }
    state.counters["contactsPerFrame"] = static_cast<double>(contacts) / static_cast<double>(frames);
}
BENCHMARK(BM_PloughFrameRadius2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
