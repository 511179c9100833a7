// The snowball's hot path with a ball grown to radius 2: one running frame (roll, plough one road
// segment's snow, grow toward every pressed vertex, re-mesh), and its parts: one contact's growth,
// fast and plain, and UpdateMesh alone.
#include "App/Scenes/SnowballBall.h"
#include "App/Scenes/SnowballContent.h"
#include "App/Scenes/SnowballCourse.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Game/Snowball/Road.h"
#include "Game/Snowball/RoadSample.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Snowball/VertexGrowth.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace pelto {
namespace {

constexpr float kSpeed = 5;

// A ball grown evenly from its start to radius 2, measured and meshed.
SnowBall& GrownBall() {
    SnowBall& ball = SnowballBall::Create(BuiltInSnowballContent());
    const float scale = 2 / ball.radius;
    for (Vector3& v : ball.snowBallVertices) {
        v *= scale;
    }
    for (Vector3& v : ball.collisionVertices) {
        v *= scale;
    }
    ball.UpdateMesh();
    return ball;
}

// Contacts where a ploughing ball meets snow: low on its front half, in the ball's world frame.
std::vector<Vector3> SnowContacts(const SnowBall& ball, int count) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> side(-1.2f, 1.2f), ahead(0.2f, 1.4f), lift(0.05f, 0.3f);
    std::vector<Vector3> out;
    const Vector3 ground = ball.ball->position() - Vector3(0, ball.height, 0);
    for (int i = 0; i < count; ++i) {
        out.push_back(ground + Vector3(side(rng), lift(rng), ahead(rng)));
    }
    return out;
}

// One contact's growth over both vertex arrays. state.range(0): 1 the fast pass, 0 the plain one.
void BM_GrowthPerContact(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    SnowBall& ball = GrownBall();
    const std::vector<Vector3> contacts = SnowContacts(ball, 256);
    const bool fast = state.range(0) == 1;
    size_t i = 0;
    for (auto _ : state) {
        const Vector3 c = contacts[i++ & 255] - ball.ball->position();
        if (fast) {
            VertexGrowth::Grow(ball.snowBallVertices, c, ball.growRangeAnglePercentage, ball.growSpeed);
            VertexGrowth::Grow(ball.collisionVertices, c, ball.growRangeAnglePercentage, ball.growSpeed);
        } else {
            VertexGrowth::GrowPlain(ball.snowBallVertices, c, ball.growRangeAnglePercentage, ball.growSpeed);
            VertexGrowth::GrowPlain(ball.collisionVertices, c, ball.growRangeAnglePercentage, ball.growSpeed);
        }
    }
    state.counters["vertices"] =
        static_cast<double>(ball.snowBallVertices.size() + ball.collisionVertices.size());
}
BENCHMARK(BM_GrowthPerContact)->Arg(0)->Arg(1)->ArgName("fast");

// UpdateMesh after a frame's growth (so both meshes and the collider are given new vertices).
void BM_UpdateMeshAfterGrowth(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    SnowBall& ball = GrownBall();
    const std::vector<Vector3> contacts = SnowContacts(ball, 256);
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ball.CollisionSnow(contacts[i++ & 255]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ball.UpdateMesh());
    }
}
BENCHMARK(BM_UpdateMeshAfterGrowth)->Unit(benchmark::kMicrosecond);

// A running frame as the stage runs it on one segment of fresh snow: place and roll the ball, press
// the snow it reaches, grow toward each pressed vertex, re-mesh. Each iteration is one frame at 1/60 s
// and 5 units per second; the segment is built again (untimed), and the ball set back to radius 2,
// when the ball nears its end or has grown past 2.2.
// state.range(0) picks the segment among the course's random templates.
void BM_RunningFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    const auto& templates = SnowballCourse::RoadTemplates(BuiltInSnowballContent());
    const TemplateRef& roadTemplate = templates[static_cast<size_t>(state.range(0)) % templates.size()];
    SnowBall& ball = GrownBall();
    const std::vector<Vector3> grownVisible = ball.snowBallVertices;
    const std::vector<Vector3> grownCollision = ball.collisionVertices;
    Road* road = nullptr;
    float distance = 0;
    // Fresh snow, and the ball back at radius 2.
    auto freshRoad = [&] {
        ball.snowBallVertices = grownVisible;
        ball.collisionVertices = grownCollision;
        ball.UpdateMesh();
        if (road) {
            DestroyImmediate(road->gameObject());
        }
        road = Instantiate(roadTemplate, Vector3::Zero(), Quaternion::Identity()).GetComponent<Road>();
        road->Initialize(10, 4, 0.2f, 0.3f);
        distance = 4;
        PhysicsWorld::Of(engine).SyncTransforms();
    };
    freshRoad();
    const auto contact = [&ball](Vector3 p) { ball.CollisionSnow(p); };
    const float dt = Time::DeltaTime() > 0 ? Time::DeltaTime() : 1.0f / 60;
    int64_t frames = 0;
    int64_t contacts = 0;
    const auto counting = [&](Vector3 p) {
        ++contacts;
        contact(p);
    };
    for (auto _ : state) {
        if (distance > road->Length() - 4 || ball.radius > 2.2f) {
            state.PauseTiming();
            freshRoad();
            state.ResumeTiming();
        }
        distance += kSpeed * dt;
        const float lerp = distance / road->Length();
        const RoadSample sample = road->GetSampleWorld(lerp);
        Transform& root = ball.transform();
        // A gentle weave across the road, as a player steers.
        const float side = 2.5f * std::sin(distance * 0.3f);
        root.SetPositionAndRotation(sample.position + (sample.rotation * Vector3::Right()) * side,
                                    sample.rotation);
        ball.Move(Vector3(2.5f * 0.3f * std::cos(distance * 0.3f) * kSpeed, 0, kSpeed), sample.up, 1);
        road->MoveBall(lerp, ball.Radius(), *ball.MeshCollider(), counting);
        benchmark::DoNotOptimize(ball.UpdateMesh());
        ++frames;
    }
    state.counters["contactsPerFrame"] =
        frames ? static_cast<double>(contacts) / static_cast<double>(frames) : 0;
    state.counters["radius"] = ball.radius;
}
BENCHMARK(BM_RunningFrame)->DenseRange(0, 3)->ArgName("segment")->Unit(benchmark::kMicrosecond);

// The steps of UpdateMesh on the radius-2 ball, to see where its time goes. state.range(0): 0 giving
// the visible mesh its vertices, 1 its normals, 2 baking the collider's hull again, 3 that and the
// avatar's ray (which brings the rebuilt shape into the physics world), 4 a whole UpdateMesh in a
// frame without growth.
void BM_UpdateMeshStep(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    SnowBall& ball = GrownBall();
    const int64_t step = state.range(0);
    for (auto _ : state) {
        switch (step) {
        case 0:
            ball.snowBallMesh->SetVertices(ball.snowBallVertices);
            break;
        case 1:
            ball.snowBallMesh->RecalculateNormals();
            break;
        case 2:
            ball.meshCollider->SetSharedMesh(ball.collisionMesh);
            break;
        case 3:
            ball.meshCollider->SetSharedMesh(ball.collisionMesh);
            ball.UpdateAvatarPosition();
            break;
        default:
            benchmark::DoNotOptimize(ball.UpdateMesh());
            break;
        }
    }
}
BENCHMARK(BM_UpdateMeshStep)->DenseRange(0, 4)->ArgName("step");

} // namespace
} // namespace pelto
