// Physics hot paths: a step of ten pins and a ball, the closest point on a 160-vertex convex hull,
// rebuilding that hull when its mesh is assigned again (the snowball does it every frame), and
// queries (ray, sphere sweep, overlap) in a field of 2,000 colliders with a few dozen moving.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace pelto {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// 10 rings of 16 vertices on an egg: every vertex lies on the hull.
std::shared_ptr<Mesh> EggMesh() {
    std::vector<Vector3> vertices;
    for (int r = 0; r < 10; ++r) {
        float lat = kPi * (r + 0.5f) / 10 - kPi / 2;
        for (int k = 0; k < 16; ++k) {
            float lon = 2 * kPi * (k + 0.5f * (r % 2)) / 16;
            vertices.emplace_back(0.5f * std::cos(lat) * std::cos(lon), 0.45f * std::sin(lat),
                                  0.55f * std::cos(lat) * std::sin(lon));
        }
    }
    auto mesh = std::make_shared<Mesh>("Egg");
    mesh->SetVertices(std::move(vertices));
    return mesh;
}

// A lathed pin 0.38 high: 10 rings of 16 vertices.
std::shared_ptr<Mesh> PinMesh() {
    const float profile[10][2] = {{0.0f, 0.026f},  {0.02f, 0.042f}, {0.06f, 0.058f}, {0.1f, 0.06f},
                                  {0.15f, 0.052f}, {0.2f, 0.034f},  {0.24f, 0.022f}, {0.29f, 0.027f},
                                  {0.34f, 0.028f}, {0.38f, 0.012f}};
    std::vector<Vector3> vertices;
    for (const auto& ring : profile) {
        for (int k = 0; k < 16; ++k) {
            float a = 2 * kPi * k / 16;
            vertices.emplace_back(ring[1] * std::cos(a), ring[0], ring[1] * std::sin(a));
        }
    }
    auto mesh = std::make_shared<Mesh>("Pin");
    mesh->SetVertices(std::move(vertices));
    return mesh;
}

void BuildLane() {
    auto& floor = SceneObject::Create("Lane");
    floor.transform().SetPosition(Vector3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>().SetSize(Vector3(4, 1, 40));
    auto pin = PinMesh();
    const float spacing = 0.3048f;
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i <= row; ++i) {
            auto& o = SceneObject::Create("Pin");
            o.transform().SetPosition(Vector3((i - row * 0.5f) * spacing, 0, row * spacing * 0.866f));
            auto& c = o.AddComponent<MeshCollider>();
            c.SetConvex(true);
            c.SetSharedMesh(pin);
            auto& body = o.AddComponent<Rigidbody>();
            body.SetMass(1.5f);
            body.SetCenterOfMass(Vector3(0, body.centerOfMass().y, 0));
        }
    }
    auto& ball = SceneObject::Create("Ball");
    ball.transform().SetPosition(Vector3(0.06f, 0.11f, -1));
    ball.AddComponent<SphereCollider>().SetRadius(0.11f);
    auto& body = ball.AddComponent<Rigidbody>();
    body.SetMass(7);
    body.SetVelocity(Vector3(0, 0, 8));
}

// Each iteration builds the lane afresh (not timed) and times 100 steps (2 s): the roll, the
// impact and the pins settling.
void BM_PinsAndBallStep(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    constexpr int kSteps = 100;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        BuildLane();
        PhysicsWorld& world = PhysicsWorld::Of(*engine);
        world.SyncTransforms();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            world.Step(0.02f);
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["perStep"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_PinsAndBallStep)->Unit(benchmark::kMillisecond);

// state.range(0): 0 points inside the hull, 1 points just outside it (0.01 beyond a face), 2 farther out.
void BM_ClosestPointOnHull(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    auto& o = SceneObject::Create("Ball");
    o.transform().SetPosition(Vector3(1, 2, 3));
    o.transform().SetRotation(Quaternion::Euler(10, 20, 30));
    auto& collider = o.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    collider.SetSharedMesh(EggMesh());
    std::vector<Vector3> points;
    const float scales[] = {0.9f, 1.02f, 1.5f};
    const float s = scales[state.range(0)];
    for (int i = 0; i < 256; ++i) {
        float a = 2 * kPi * i / 256, b = kPi * (i % 16) / 16 - kPi / 2;
        Vector3 local(0.5f * std::cos(b) * std::cos(a), 0.45f * std::sin(b),
                      0.55f * std::cos(b) * std::sin(a));
        points.push_back(o.transform().position() + o.transform().rotation() * (local * s));
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(collider.ClosestPoint(points[i++ & 255]));
    }
    state.counters["hullVertices"] = static_cast<double>(collider.hull().vertices().size());
}
BENCHMARK(BM_ClosestPointOnHull)->Arg(0)->Arg(1)->Arg(2);

// state.range(0): 0 the collider alone, 1 riding on a kinematic body and brought into the world too.
void BM_RebuildHull(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    auto& o = SceneObject::Create("Ball");
    auto& collider = o.AddComponent<MeshCollider>();
    collider.SetConvex(true);
    auto mesh = EggMesh();
    collider.SetSharedMesh(mesh);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    if (state.range(0) == 1) {
        o.AddComponent<Rigidbody>().SetIsKinematic(true);
    }
    world.SyncTransforms();
    for (auto _ : state) {
        collider.SetSharedMesh(mesh);
        if (state.range(0) == 1) {
            world.SyncTransforms();
        }
    }
    state.counters["hullVertices"] = static_cast<double>(collider.hull().vertices().size());
}
BENCHMARK(BM_RebuildHull)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- queries in a field ----

// A deterministic spread, so every run (and every build compared) sees the same field.
struct FieldRandom {
    uint32_t state = 12345;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

constexpr int kFieldColliders = 2000;
constexpr int kFieldMovers = 40;
constexpr float kFieldSize = 200;

struct Field {
    std::vector<Transform*> movers;
    std::vector<Vector3> origins;
    std::vector<Vector3> directions;
};

// 2,000 colliders on a 200 x 200 m field: boxes and balls standing still, and 40 balls on
// kinematic bodies that the benchmark moves. The rays are a mix of ground probes (straight down)
// and 40 m sight lines across the field at knee height.
Field BuildField() {
    Field field;
    FieldRandom r;
    for (int i = 0; i < kFieldColliders - kFieldMovers; ++i) {
        auto& o = SceneObject::Create(i % 2 ? "Rock" : "Crate");
        o.transform().SetPosition(
            Vector3((r.Next() - 0.5f) * kFieldSize, r.Next() * 2, (r.Next() - 0.5f) * kFieldSize));
        o.transform().SetRotation(Quaternion::Euler(0, r.Next() * 360, 0));
        if (i % 2) {
            o.AddComponent<SphereCollider>().SetRadius(0.3f + r.Next());
        } else {
            o.AddComponent<BoxCollider>().SetSize(
                Vector3(0.5f + r.Next() * 2, 0.5f + r.Next(), 0.5f + r.Next() * 2));
        }
    }
    for (int i = 0; i < kFieldMovers; ++i) {
        auto& o = SceneObject::Create("Mover");
        o.transform().SetPosition(
            Vector3((r.Next() - 0.5f) * kFieldSize, 0.5f, (r.Next() - 0.5f) * kFieldSize));
        o.AddComponent<SphereCollider>().SetRadius(0.5f);
        o.AddComponent<Rigidbody>().SetIsKinematic(true);
        field.movers.push_back(&o.transform());
    }
    for (int i = 0; i < 64; ++i) {
        if (i % 2) {
            field.origins.emplace_back((r.Next() - 0.5f) * kFieldSize, 10, (r.Next() - 0.5f) * kFieldSize);
            field.directions.push_back(Vector3::Down());
        } else {
            float a = r.Next() * 2 * kPi;
            field.origins.emplace_back((r.Next() - 0.5f) * kFieldSize, 0.5f, (r.Next() - 0.5f) * kFieldSize);
            field.directions.emplace_back(std::cos(a), 0, std::sin(a));
        }
    }
    return field;
}

// The movers take a small step each, as a frame of play would move them.
void MoveField(Field& field, int frame) {
    for (size_t k = 0; k < field.movers.size(); ++k) {
        Transform& t = *field.movers[k];
        float a = 0.05f * static_cast<float>(frame) + static_cast<float>(k);
        t.SetPosition(t.position() + Vector3(0.1f * std::cos(a), 0, 0.1f * std::sin(a)));
    }
}

// What a query case does: 0 a nearest-hit ray, 1 a nearest-hit sphere sweep of radius 0.5,
// 2 an overlap sphere of radius 2. state.range(1): 1 moves the movers before every query (as
// between the frames of play), 0 leaves everything still.
void BM_FieldQuery(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    Field field = BuildField();
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    world.Step(0.02f);
    const int64_t kind = state.range(0);
    const bool moving = state.range(1) == 1;
    int frame = 0;
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        if (moving) {
            MoveField(field, ++frame);
        }
        const Vector3 origin = field.origins[i % field.origins.size()];
        const Vector3 direction = field.directions[i % field.directions.size()];
        ++i;
        RaycastHit hit;
        bool met = false;
        if (kind == 0) {
            met = Physics::Raycast(origin, direction, hit, 40);
        } else if (kind == 1) {
            met = Physics::SphereCast(origin, 0.5f, direction, hit, 40);
        } else {
            met = !Physics::OverlapSphere(origin + direction * 10, 2).empty();
        }
        hits += met ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(i));
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
}
BENCHMARK(BM_FieldQuery)
    ->ArgNames({"kind", "moving"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

// A fixed step of the field with the movers moved before it: the sync of the moved, the broadphase
// and the contact bookkeeping of a scene that is mostly standing still.
void BM_FieldStep(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    Field field = BuildField();
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    world.Step(0.02f);
    int frame = 0;
    for (auto _ : state) {
        MoveField(field, ++frame);
        world.Step(0.02f);
    }
}
BENCHMARK(BM_FieldStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
