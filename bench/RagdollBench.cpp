// Ragdolls in flight: a physics step of 12 limp figures (11 bodies and 10 joints each) thrown by
// the knock-back the runner gives, over a floor, timed from the throw through the first 0.5 s.
// `skin:0` is bare skeletons (shapes from the bones), `skin:1` built figures (shapes from the skin).
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Ragdoll.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/FigureBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

// The bones of a standing figure 1.7 high, as the game's figures have them.
SceneObject& Figure(Vector3 position) {
    SceneObject& figure = SceneObject::Create("Figure");
    figure.transform().SetPosition(position);
    // Each offset is relative to the parent bone, so heights add up down the chain. The head sits
    // at 0.95 + 0.10 + 0.45 = 1.5 above the root, and a foot at 0.95 - 0.05 - 0.42 - 0.42 = 0.06.
    const auto bone = [](const std::string& name, SceneObject& parent, Vector3 local) -> SceneObject& {
        SceneObject& o = SceneObject::Create(name, &parent.transform());
        o.transform().SetLocalPosition(local);
        return o;
    };
    SceneObject& hips = bone("Hips", figure, Vector3(0, 0.95f, 0));
    SceneObject& spine = bone("Spine", hips, Vector3(0, 0.10f, 0));
    bone("Head", spine, Vector3(0, 0.45f, 0));
    // The left side is negative x, and the suffix and the sign come from the same value, so they
    // can't disagree.
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? ".L" : ".R";
        SceneObject& upperArm = bone("UpperArm" + s, spine, Vector3(0.19f * side, 0.36f, 0));
        SceneObject& lowerArm = bone("LowerArm" + s, upperArm, Vector3(0, -0.28f, 0));
        bone("Hand" + s, lowerArm, Vector3(0, -0.25f, 0));
        SceneObject& upperLeg = bone("UpperLeg" + s, hips, Vector3(0.1f * side, -0.05f, 0));
        SceneObject& lowerLeg = bone("LowerLeg" + s, upperLeg, Vector3(0, -0.42f, 0));
        bone("Foot" + s, lowerLeg, Vector3(0, -0.42f, 0));
    }
    return figure;
}

void BM_TwelveRagdollsInFlight(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    constexpr int kSteps = 25;
    const bool skinned = state.range(0) != 0;
    int bodies = 0;
    for (auto _ : state) {
        // Building the world is kept off the clock, so the timed part holds nothing but the
        // physics steps.
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        auto& floor = SceneObject::Create("Floor");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the figures'
        // roots stand.
        floor.transform().SetPosition(Vector3(0, -0.5f, 0));
        floor.AddComponent<BoxCollider>().SetSize(Vector3(60, 1, 60));
        std::vector<Ragdoll*> ragdolls;
        for (int i = 0; i < 12; ++i) {
            // Four columns by three rows, 3 apart and centred on the origin. Figure 5 gets x = 1 *
            // 3 - 4.5 = -1.5 and z = 1 * 3 - 3 = 0; i / 4 has to stay an integer division to give
            // the row.
            const Vector3 at(static_cast<float>(i % 4) * 3 - 4.5f, 0, (i / 4) * 3.0f - 3);
            SceneObject& figure = skinned ? SceneObject::Create("Fighter") : Figure(at);
            if (skinned) {
                figure.transform().SetPosition(at);
                FigureBuilder().Build(figure.transform());
            }
            Ragdoll& r = figure.AddComponent<Ragdoll>();
            // Both kinds of figure have their bones under the root by now, which the ragdoll is
            // built from.
            r.BuildHumanoid(figure.transform());
            ragdolls.push_back(&r);
        }
        PhysicsWorld& world = PhysicsWorld::Of(*engine);
        // This step runs untimed and before the ragdolls are made active, so the world's first
        // step isn't in the figures.
        world.Step(0.02f);
        for (Ragdoll* r : ragdolls) {
            r->SetActive(true);
            // The blast is centred behind the figure's back, so it is thrown forwards.
            const Vector3 centre = r->transform().position() - r->transform().forward();
            for (const Ref<Rigidbody>& b : r->bodies()) {
                // The comparison counts as 0 or 1: the first figure is hit with 1000, the others
                // with 500.
                b->AddExplosionForce(500 + 500 * (r == ragdolls.front()), centre, 50, 0, ForceMode::Force);
            }
        }
        bodies = world.bodyCount();
        state.ResumeTiming();
        // 25 steps of 0.02 s make the 0.5 s of flight.
        for (int i = 0; i < kSteps; ++i) {
            world.Step(0.02f);
        }
        state.PauseTiming();
        // Teardown is untimed too. The pointers in ragdolls dangle from here on and must not be
        // used.
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["bodies"] = bodies;
    // The rate multiplies the 25 steps by the iterations and divides by the time; inverting it
    // gives seconds per step. An iteration of 50 ms shows as 0.002.
    state.counters["perStep"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwelveRagdollsInFlight)->ArgName("skin")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pelto
