// Cost of a headless frame of many animators sharing one controller: conditions tested on every state
// each frame, clips writing a few nodes of each rig, and a trigger now and then.
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace pelto {
namespace {

// Times engine.Frame() while many rigs play one shared controller. The controller's clips move two
// children, Arm and Leg, and the benchmark gives the same pointer to an Animator on each rig's
// root. Parameters are set per Animator, so rigs can differ although they share the states. One
// untimed frame runs first; each timed iteration then sets one parameter on one rig and runs a
// frame.
std::shared_ptr<AnimatorController> RigController() {
    auto clip = [](const char* name, float length, bool loop, float lift) {
        auto c = std::make_shared<AnimationClip>(name);
        c->SetLength(length);
        c->loop = loop;
        // Each curve goes from 0 at time 0 to its end value at the clip's length, so the run clip
        // lifts Arm by 0.4 over 0.5. The names must match the children created under each rig.
        c->SetCurve("Arm", TransformCurveChannel::LocalPositionY, AnimationCurve::Linear(0, 0, length, lift));
        c->SetCurve("Arm", TransformCurveChannel::LocalEulerAnglesZ,
                    AnimationCurve::Linear(0, 0, length, 90));
        c->SetCurve("Leg", TransformCurveChannel::LocalPositionX, AnimationCurve::Linear(0, 0, length, lift));
        return c;
    };
    using Type = AnimatorControllerParameterType;
    auto c = std::make_shared<AnimatorController>("rig");
    c->AddParameter("Speed", Type::Float).defaultFloat = 1;
    c->AddParameter("Run", Type::Bool);
    c->AddParameter("Attack", Type::Trigger);
    c->AddParameter("Weapon", Type::Int);
    c->AddParameter("Grounded", Type::Bool).defaultBool = true;
    // These references are used after later AddState calls, so adding a state must not move the
    // earlier ones.
    AnimatorState& idle = c->AddState("Idle", clip("idle", 1, true, 0.1f));
    AnimatorState& run = c->AddState("Run", clip("run", 0.5f, true, 0.4f));
    run.speedParameter = "Speed";
    AnimatorState& attack = c->AddState("Attack", clip("attack", 0.6f, false, 1));
    idle.AddTransition(run)
        .AddCondition(AnimatorConditionMode::If, 0, "Run")
        .AddCondition(AnimatorConditionMode::If, 0, "Grounded");
    AnimatorStateTransition& stop = run.AddTransition(idle);
    stop.AddCondition(AnimatorConditionMode::IfNot, 0, "Run");
    stop.duration = 0.2f;
    // Weapon gets no default here; the benchmark sets it to 1 on every rig, which passes the
    // greater than 0 test and leaves the trigger to decide.
    c->AddAnyStateTransition(attack)
        .AddCondition(AnimatorConditionMode::If, 0, "Attack")
        .AddCondition(AnimatorConditionMode::Greater, 0, "Weapon");
    // No condition is added, so the way back to idle rests on the exit time alone.
    AnimatorStateTransition& back = attack.AddTransition(idle);
    back.hasExitTime = true;
    back.duration = 0.1f;
    return c;
}

// state.range(0) animators.
void BM_AnimatorFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine;
    const auto controller = RigController();
    std::vector<Animator*> animators;
    {
        ConstructionScope scope(engine);
        for (int64_t i = 0; i < state.range(0); ++i) {
            SceneObject& root = SceneObject::Create("Rig");
            SceneObject::Create("Arm", &root.transform());
            SceneObject::Create("Leg", &root.transform());
            Animator& a = root.AddComponent<Animator>();
            a.SetRuntimeAnimatorController(controller);
            animators.push_back(&a);
        }
    }
    for (size_t i = 0; i < animators.size(); ++i) {
        animators[i]->SetInteger("Weapon", 1);
        animators[i]->SetBool("Run", i % 2 == 0);
    }
    engine.Frame();
    int frame = 0;
    for (auto _ : state) {
        // Counting before use makes the first timed frame 1, which picks rig 1. The modulo needs
        // at least one animator.
        ++frame;
        // A few rigs change what they do each frame, as fighters do.
        Animator& a = *animators[static_cast<size_t>(frame) % animators.size()];
        if (frame % 3 == 0) {
            a.SetTrigger("Attack");
        } else {
            a.SetBool("Run", frame % 2 == 0);
        }
        engine.Frame();
    }
    state.counters["animators"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
