/*
 * Checks that the order of work inside a frame is fixed by the engine and not by which subsystem a
 * game happens to use first. Each test sets up a producer and a consumer in both orders: a tween
 * with a stream that samples its value, and an animator with a particle system on the same node.
 * The consumer must see what the producer wrote in the same frame. Both tests are built so that a
 * consumer running too early would give a different, older value.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Streams/EveryFrameValue.h"
#include "Engine/Tween/Tween.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pelto {
namespace {

// Which of two subsystems is used first in a fresh engine.
struct FirstUse {
    const char* name;
    bool laterStepFirst; // the stream (or the particle system) before the tween (or the animator)
};

void PrintTo(const FirstUse& use, std::ostream* out) {
    *out << use.name;
}

class FrameOrderTest : public test::EngineFixture, public ::testing::WithParamInterface<FirstUse> {};

TEST_P(FrameOrderTest, StreamsSampleAfterTheTweensOfTheSameFrameWhicheverCameFirst) {
    float value = 0;
    std::vector<float> written, sampled;
    auto& owner = SceneObject::Create("owner").AddComponent<Behaviour>();
    // Setup is wrapped in two closures so that the parameter can swap their order without changing
    // anything else.
    auto subscribe = [&] {
        EveryFrameValue<float>(owner, [&value] { return value; }).Subscribe([&sampled](const float& v) {
            sampled.push_back(v);
        });
    };
    auto tween = [&] {
        Tween::To([&value] { return value; },
                  [&](float v) {
                      value = v;
                      written.push_back(v);
                  },
                  1, 1)
            .SetEase(Ease::Linear);
    };
    if (GetParam().laterStepFirst) {
        subscribe();
        tween();
    } else {
        tween();
        subscribe();
    }
    Step(3);
    // Stops the test here if a write is missing, because the next check indexes the first three.
    ASSERT_EQ(written.size(), 3u);
    // If streams ran before tweens, each sample would lag by one frame and the list would read 0,
    // 0, written[0], written[1].
    EXPECT_EQ(sampled, (std::vector<float>{0, written[0], written[1], written[2]}))
        << "the first value at subscribing, then each frame's tweened one";
}

TEST_P(FrameOrderTest, ParticlesAreBornAtThePoseTheAnimatorsGaveThisFrameWhicheverCameFirst) {
    auto clip = std::make_shared<AnimationClip>("rise");
    clip->SetLength(1);
    // Height equals time: the curve rises in a straight line from 0 to 1 over the one-second clip,
    // so the node is at a new height every frame.
    clip->SetCurve("", TransformCurveChannel::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 1));
    auto controller = std::make_shared<AnimatorController>("rise");
    controller->AddState("Rise", clip);

    SceneObject* node = nullptr;
    ParticleSystem* particles = nullptr;
    {
        // Components added inside the scope wake when it ends. That lets playOnAwake be turned off
        // before the system wakes, and the controller be set before the animator does.
        ConstructionScope scope(E());
        node = &SceneObject::Create("emitter");
        auto addParticles = [&] {
            particles = &node->AddComponent<ParticleSystem>();
            particles->main.playOnAwake = false;
            // With no speed, no shape and world space, a particle stays at the exact spot where it
            // was born, and its position can be read after the step. The zero rate leaves the
            // burst below as the only source.
            particles->main.startSpeed = 0;
            particles->main.startLifetime = 5;
            particles->main.simulationSpace = ParticleSystemSimulationSpace::World;
            particles->shape.enabled = false;
            particles->emission.rateOverTime = 0;
        };
        auto addAnimator = [&] { node->AddComponent<Animator>().SetRuntimeAnimatorController(controller); };
        if (GetParam().laterStepFirst) {
            addParticles();
            addAnimator();
        } else {
            addAnimator();
            addParticles();
        }
    }
    // Ten frames of 1/60 s bring the node to a height of about 0.17, above the 0.1 asked for
    // below.
    Step(10);
    const float before = node->transform().position().y;
    ASSERT_GT(before, 0.1f) << "the animator moves the node";
    // One burst at time 0 with a single particle, so the next frame gives birth to exactly one.
    particles->emission.bursts = {{0, 1}};
    particles->Play();
    Step();
    ASSERT_EQ(particles->particleCount(), 1);
    const float now = node->transform().position().y;
    // The two heights must differ, or the last check could not tell this frame's pose from the
    // previous one.
    ASSERT_GT(now, before);
    EXPECT_FLOAT_EQ(particles->particles()[0].position.y, now) << "born where this frame's pose put the node";
}

INSTANTIATE_TEST_SUITE_P(FirstUses, FrameOrderTest,
                         ::testing::Values(FirstUse{"EarlierStepFirst", false},
                                           FirstUse{"LaterStepFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pelto
