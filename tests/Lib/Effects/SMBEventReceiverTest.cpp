/*
 * Checks that a behaviour attached to an animator state turns the state's callbacks into events
 * that listeners can subscribe to. The fixture builds a controller whose first state carries the
 * receiver, finds the animator's receiver through FindBehaviour and appends a word to a shared
 * list for each event. Stepping through the state and its transition then gives a sequence that
 * can be compared whole, so order and number are both checked.
 */
#include "Lib/Effects/SMBEventReceiver.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/SceneObject.h"
#include "Lib/Extensions/AnimatorExtensions.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class SMBEventReceiverTest : public test::EngineFixture {
protected:
    // "Hop" (the default state) goes to "Land" after its one frame-long clip; the receiver sits on Hop.
    void Build(bool rootMotion, bool ik) {
        auto hop = std::make_shared<AnimationClip>("hop");
        // Two and a half frames at 60 per second. The half keeps the end of the clip off a frame
        // boundary, so rounding cannot change the number of updates, which is three.
        hop->SetLength(2.5f / 60);
        auto controller = std::make_shared<AnimatorController>("jump");
        controller->layer(0).iKPass = ik;
        AnimatorState& h = controller->AddState("Hop", hop);
        AnimatorState& land = controller->AddState("Land");
        h.AddStateMachineBehaviour<SMBEventReceiver>();
        AnimatorStateTransition& t = h.AddTransition(land);
        // The transition has no other condition: exit time 1 makes it leave when the clip has
        // played once.
        t.hasExitTime = true;
        t.exitTime = 1;
        animator = &SceneObject::Create("jumper").AddComponent<Animator>();
        animator->applyRootMotion = rootMotion;
        animator->SetRuntimeAnimatorController(controller);
        // The listeners go on the receiver reached through the animator, so the controller must be
        // set first. No frame may run before this, or the enter event would be missed.
        ASSERT_TRUE(AnimatorExtensions::FindBehaviour<SMBEventReceiver>(*animator, [&](SMBEventReceiver& r) {
            r.onStateEnter.AddListener([&] { calls.push_back("enter"); });
            r.onStateUpdate.AddListener([&] { calls.push_back("update"); });
            r.onStateMove.AddListener([&] { calls.push_back("move"); });
            r.onStateIK.AddListener([&] { calls.push_back("ik"); });
            r.onStateExit.AddListener([&] { calls.push_back("exit"); });
        }));
    }

    Animator* animator = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SMBEventReceiverTest, TheStatesCallBacksBecomeItsEvents) {
    struct Case {
        bool rootMotion, ik;
        std::vector<std::string> expected;
    };
    // Move events need root motion and IK events the layer's IK pass. When both are on, each frame
    // gives update, move, ik in that order.
    const Case cases[] = {
        {false, false, {"enter", "update", "update", "update", "exit"}},
        {true, false, {"enter", "update", "move", "update", "move", "update", "move", "exit"}},
        {false, true, {"enter", "update", "ik", "update", "ik", "update", "ik", "exit"}},
        {true,
         true,
         {"enter", "update", "move", "ik", "update", "move", "ik", "update", "move", "ik", "exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "root motion " << c.rootMotion << ", ik " << c.ik);
        // Jumpers from earlier cases stay in the scene with listeners that write to this list, but
        // they already rest in Land, which has no receiver, and so add nothing.
        calls.clear();
        Build(c.rootMotion, c.ik);
        // Six frames outlast the three updates of Hop, so the exit is recorded and Land is
        // reached.
        Step(6);
        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Land"));
    }
}

TEST_F(SMBEventReceiverTest, FindBehaviourReportsWhetherTheAnimatorHasOne) {
    Build(false, false);
    // A behaviour type that is not added to any state, so the search has to fail without running
    // the function.
    struct Other : StateMachineBehaviour {};
    int called = 0;
    EXPECT_FALSE(AnimatorExtensions::FindBehaviour<Other>(*animator, [&](Other&) { ++called; }));
    EXPECT_TRUE(
        AnimatorExtensions::FindBehaviour<StateMachineBehaviour>(*animator, [&](StateMachineBehaviour& b) {
            // Searching by the base type also finds derived behaviours; the one found is the
            // receiver.
            EXPECT_NE(dynamic_cast<SMBEventReceiver*>(&b), nullptr);
            ++called;
        }));
    EXPECT_EQ(called, 1);
    // An animator without a controller has no behaviours to search; the result is false and the
    // count stays at 1.
    Animator& bare = SceneObject::Create("bare").AddComponent<Animator>();
    EXPECT_FALSE(
        AnimatorExtensions::FindBehaviour<SMBEventReceiver>(bare, [&](SMBEventReceiver&) { ++called; }));
    EXPECT_EQ(called, 1);
}

} // namespace
} // namespace pelto
