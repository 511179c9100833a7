/*
 * Drives an Animator frame by frame through controllers and clips built in code, and checks what
 * reaches the scene. A controller's parameters and transitions pick the state, the state's clip
 * writes transforms and component fields, and its events call handlers on the same object. The
 * fixture sets up that object with a child, and Step advances frames of a sixtieth of a second.
 * Entering a state takes one step and leaves its clip at time 0, so many frame counts below are
 * one more than the time they cover.
 */
#include "Engine/Animation/Animator.h"

#include "Engine/Animation/AnimationEventListener.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A component whose float fields clips can drive (like a camera rig's blend weights).
struct Rig : Behaviour {
    float sideLerp = 0;
    float lookAtLerp = 0;
};

// Records every animation event it is sent, with the frame it came in.
struct Receiver : Behaviour, AnimationEventListener {
    struct Call {
        std::string what;
        int frame;
    };
    std::vector<Call> calls;

    // The bound names are what a clip's events refer to. Handlers may take nothing, a string, an
    // int, a float or the whole event, and the handler's parameter decides which field of the
    // event it receives.
    Receiver() {
        BindAnimationEvent("Hit", &Receiver::Hit);
        BindAnimationEvent("Say", &Receiver::Say);
        BindAnimationEvent("Count", &Receiver::Count);
        BindAnimationEvent("Volume", &Receiver::Volume);
        BindAnimationEvent("Whole", &Receiver::Whole);
        BindAnimationEvent("Hide", [this](const AnimationEvent&) {
            Record("Hide");
            // Switches off the very object whose animator is in the middle of firing events.
            gameObject().SetActive(false);
        });
    }
    void Record(std::string what) { calls.push_back({std::move(what), Time::FrameCount()}); }
    void Hit() { Record("Hit"); }
    void Say(const std::string& s) { Record("Say " + s); }
    void Count(int n) { Record("Count " + std::to_string(n)); }
    // std::to_string writes a float with six decimals, so 0.5 becomes "0.500000". Expected texts
    // have to be built the same way.
    void Volume(float v) { Record("Volume " + std::to_string(v)); }
    void Whole(const AnimationEvent& e) {
        Record("Whole " + e.stringParameter + " " + std::to_string(e.intParameter));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            out.push_back(c.what);
        }
        return out;
    }
};

// The length is set by hand so that clips without curves still last a known time.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetLength(length);
    clip->loop = loop;
    return clip;
}

AnimationEvent Event(float time, const char* function, const char* s = "", int i = 0, float f = 0) {
    AnimationEvent e;
    e.time = time;
    e.functionName = function;
    e.stringParameter = s;
    e.intParameter = i;
    e.floatParameter = f;
    return e;
}

// Gives each test a "fighter" that carries a Rig, a Receiver and the Animator, with a child named
// "Arm". Curves with an empty path reach the fighter's own components, and the path "Arm" reaches
// the child. No controller is set here, so a test has to set one before it steps.
class AnimatorTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        {
            ConstructionScope scope(E());
            root = &SceneObject::Create("fighter");
            arm = &SceneObject::Create("Arm", &root->transform());
            rig = &root->AddComponent<Rig>();
            receiver = &root->AddComponent<Receiver>();
            animator = &root->AddComponent<Animator>();
        }
    }

    // Idle (no clip) by default; trigger "Attack" from any state plays a one-second clip that
    // raises the arm and hits at 0.5 s, then goes back to Idle at its end. Float "Speed" scales it.
    std::shared_ptr<AnimatorController> FighterController() {
        auto attack = Clip("attack", 1);
        // Height equals clip time in seconds, so a test can read from the arm's y how far the clip
        // has played.
        attack->SetCurve("Arm", TransformCurveChannel::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 1));
        attack->AddEvent(Event(0.5f, "Hit"));
        auto c = std::make_shared<AnimatorController>("fighter");
        c->AddParameter("Attack", AnimatorControllerParameterType::Trigger);
        // The default of 1 gives normal speed until a test sets the parameter.
        c->AddParameter("Speed", AnimatorControllerParameterType::Float).defaultFloat = 1;
        // The state added first is the layer's default, so Idle has to come before Attack.
        AnimatorState& idle = c->AddState("Idle");
        AnimatorState& state = c->AddState("Attack", attack);
        state.speedParameter = "Speed";
        c->AddAnyStateTransition(state).AddCondition(AnimatorConditionMode::If, 0, "Attack");
        AnimatorStateTransition& back = state.AddTransition(idle);
        // The way back has no condition, just the exit time. That is counted in passes of the clip
        // rather than in seconds, so 1 means its end.
        back.hasExitTime = true;
        back.exitTime = 1;
        return c;
    }

    // Frames until the receiver has `count` calls (at most `limit`); -1 if it never gets there.
    int FramesUntilCalls(size_t count, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            // Checked after each step, so a call made in the first frame returns 1. Calls left
            // from earlier would count too, so the list must be empty when waiting for the first
            // one.
            if (receiver->calls.size() >= count) {
                return i;
            }
        }
        return -1;
    }

    // Plain pointers into the scene, which the fixture never deletes. A test that destroys one of
    // the objects must not use its pointer afterwards.
    SceneObject* root = nullptr;
    SceneObject* arm = nullptr;
    Rig* rig = nullptr;
    Receiver* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerStartsTheClipWhichPlaysToItsEndAndLeads) {
    animator->SetRuntimeAnimatorController(FighterController());
    Step(5);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));

    animator->SetTrigger("Attack");
    EXPECT_TRUE(animator->GetBool("Attack"));
    // This step takes the transition and enters the clip at its start without moving on, which is
    // why the arm is at exactly 0.
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FALSE(animator->GetBool("Attack")) << "the transition uses the trigger up";
    EXPECT_EQ(arm->transform().localPosition().y, 0.0f);

    // 15 frames of 1/60 s are 0.25 s of a one-second clip, so height and normalized time are both
    // 0.25.
    Step(15);
    EXPECT_NEAR(arm->transform().localPosition().y, 0.25f, 1e-4f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
    // This makes 60 frames, the full second. The exit time is reached, and Idle has no clip that
    // would move the arm back.
    Step(45);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(arm->transform().localPosition().y, 1.0f) << "the last values stay when nothing animates them";
}

// Sets the trigger in its Update when asked and notes, late in each frame, what the animator plays.
struct Probe : Behaviour {
    Animator* animator = nullptr;
    bool fire = false;
    // Gets one entry per frame, written after that frame's animator step.
    std::vector<bool> attackingLate;
    void Update() override {
        if (fire) {
            animator->SetTrigger("Attack");
            fire = false;
        }
    }
    void LateUpdate() override {
        attackingLate.push_back(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    }
};

TEST_F(AnimatorTest, AnimatorsStepAfterTheFramesUpdatesAndBeforeItsLateUpdates) {
    animator->SetRuntimeAnimatorController(FighterController());
    Probe& probe = SceneObject::Create("probe").AddComponent<Probe>();
    probe.animator = animator;
    Step(2);
    probe.fire = true;
    Step(2);
    // The trigger is set in the Update of the third frame and is already visible in that frame's
    // LateUpdate. If animators stepped before the updates, the third entry would be false.
    EXPECT_EQ(probe.attackingLate, (std::vector<bool>{false, false, true, true}));
}

// One row of the speed test. The animator's own speed and the state's speed parameter multiply.
struct EventTiming {
    const char* name;
    float animatorSpeed;
    float speedParameter;
    int frames; // after the trigger's frame, at 60 frames a second
};

TEST_F(AnimatorTest, AnEventFiresOnceAtItsMomentAlsoAtOtherSpeeds) {
    // The event sits at 0.5 s, which is 30 frames at normal speed and 15 at double. At four times
    // the speed it is 7.5 frames, so it fires in the 8th, the first step that reaches or passes
    // it.
    for (const EventTiming& c :
         {EventTiming{"normal speed", 1, 1, 30}, EventTiming{"animator at 2", 2, 1, 15},
          EventTiming{"state speed from a parameter at 2", 1, 2, 15}, EventTiming{"both at 2", 2, 2, 8}}) {
        SCOPED_TRACE(c.name);
        // The animator and receiver are reused for every case, so calls from the case before must
        // go first.
        receiver->calls.clear();
        animator->speed = c.animatorSpeed;
        animator->SetRuntimeAnimatorController(FighterController());
        // Parameters come from the controller, so the value is set after the controller has been
        // replaced.
        animator->SetFloat("Speed", c.speedParameter);
        Step(3);
        animator->SetTrigger("Attack");
        Step(); // the clip starts at its beginning here
        EXPECT_EQ(FramesUntilCalls(1), c.frames);
        // Long enough for the clip to end and Idle to follow, so a second firing would show up.
        Step(120);
        EXPECT_THAT(receiver->Names(), ElementsAre("Hit"));
    }
}

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOncePerPassIncludingOneAtItsStart) {
    // A pass of 0.5 s takes 30 frames. An event at 0 fires on entry and again at each wrap.
    auto clip = Clip("walk", 0.5f, true);
    clip->AddEvent(Event(0, "Say", "left"));
    clip->AddEvent(Event(0.25f, "Say", "right"));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Walk", clip);
    animator->SetRuntimeAnimatorController(c);
    Step(); // enters the state at 0
    Step(59);
    EXPECT_THAT(receiver->Names(), ElementsAre("Say left", "Say right", "Say left", "Say right"));
    // Normalized time goes on counting across passes: 59 frames are 59/60 s, or about 1.97 passes,
    // and not 0.97.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 59.0f / 60 / 0.5f, 1e-4f);
    // The third pass starts 60 frames after entry. Checking at 59 and then at 61 keeps the test
    // clear of rounding at the boundary itself.
    Step(2);
    EXPECT_EQ(receiver->calls.size(), 5u);
    EXPECT_EQ(receiver->calls.back().what, "Say left");
}

TEST_F(AnimatorTest, HandlersGetTheParameterTheyTakeAndEveryReceiverOnTheObjectIsCalled) {
    Receiver& second = root->AddComponent<Receiver>();
    auto clip = Clip("talk", 1);
    // Two events share the time 0.1, and they must arrive in the order they were added.
    clip->AddEvent(Event(0.1f, "Say", "hello"));
    clip->AddEvent(Event(0.1f, "Count", "", 7));
    clip->AddEvent(Event(0.2f, "Volume", "", 0, 0.5f));
    clip->AddEvent(Event(0.3f, "Whole", "se_hit", 2));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Talk", clip);
    animator->SetRuntimeAnimatorController(c);
    Step(30);
    const std::vector<std::string> expected{"Say hello", "Count 7", "Volume " + std::to_string(0.5f),
                                            "Whole se_hit 2"};
    EXPECT_EQ(receiver->Names(), expected);
    EXPECT_EQ(second.Names(), expected);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, AnEventNobodyHandlesIsLoggedAsAnError) {
    auto clip = Clip("odd", 1);
    clip->AddEvent(Event(0, "Nobody"));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Odd", clip);
    animator->SetRuntimeAnimatorController(c);
    // The event is at time 0, so the step that enters the state already tries to deliver it.
    Step();
    EXPECT_TRUE(log.Contains("animation event \"Nobody\" of clip \"odd\" has no receiver on \"fighter\""));
}

TEST_F(AnimatorTest, AHandlerThatHidesTheObjectStopsTheRestOfThatStep) {
    auto clip = Clip("vanish", 1);
    // Both events fall in the same step, with Hide first because it was added first. Hit must not
    // follow once the object is inactive, neither in that step nor in the frames after it.
    clip->AddEvent(Event(0.2f, "Hide"));
    clip->AddEvent(Event(0.2f, "Hit"));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Vanish", clip);
    animator->SetRuntimeAnimatorController(c);
    Step(60);
    EXPECT_THAT(receiver->Names(), ElementsAre("Hide"));
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(AnimatorTest, AClipDrivesAComponentFieldOfItsObjectOrOfAChild) {
    Rig& childRig = arm->AddComponent<Rig>();
    auto clip = Clip("shoot", 1);
    // The empty path means the animator's own object and "Arm" its child. The two Rigs have the
    // same fields, so the checks below also show that neither curve leaks into the other object.
    clip->SetCurve("", &Rig::sideLerp, AnimationCurve::Linear(0, 0, 1, 1));
    clip->SetCurve("Arm", &Rig::lookAtLerp, AnimationCurve::Linear(0, 2, 1, 0));
    // This form takes a name for the channel and a function returning a reference to the float, in
    // place of a pointer to the member.
    clip->SetCurve<Rig>(
        "", "lookAt", [](Rig& r) -> float& { return r.lookAtLerp; }, AnimationCurve::Constant(0, 1, 5));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Shoot", clip);
    animator->SetRuntimeAnimatorController(c);
    // One step to enter and 30 to play make 0.5 s: sideLerp is halfway from 0 to 1, and the
    // child's lookAtLerp halfway from 2 to 0.
    Step(31);
    EXPECT_NEAR(rig->sideLerp, 0.5f, 1e-4f);
    EXPECT_NEAR(childRig.lookAtLerp, 1.0f, 1e-4f);
    EXPECT_EQ(rig->lookAtLerp, 5.0f);
    EXPECT_EQ(childRig.sideLerp, 0.0f);
    Step(60);
    EXPECT_EQ(rig->sideLerp, 1.0f) << "a clip that does not loop holds its last values";
}

TEST_F(AnimatorTest, CurvesOnOneNodesAnglesAreJoinedWithItsRestingAngles) {
    // The curve below drives the Y angle alone, so the resting 20 and 10 must come through in the
    // joined rotation. Scale behaves alike: X becomes 2 while Y and Z stay at 1.
    arm->transform().SetLocalEulerAngles({20, 0, 10});
    auto clip = Clip("turn", 1);
    clip->SetCurve("Arm", TransformCurveChannel::LocalEulerAnglesY, AnimationCurve::Linear(0, 0, 1, 90));
    clip->SetCurve("Arm", TransformCurveChannel::LocalScaleX, AnimationCurve::Constant(0, 1, 2));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Turn", clip);
    animator->SetRuntimeAnimatorController(c);
    Step(61);
    EXPECT_EQ(arm->transform().localRotation(), Quaternion::Euler(20, 90, 10));
    EXPECT_EQ(arm->transform().localScale(), Vector3(2, 1, 1));
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndFiresNothing) {
    animator->SetRuntimeAnimatorController(FighterController());
    Step();
    animator->SetTrigger("Attack");
    // One step enters the clip and 15 play it, so the arm has moved but the event at frame 30 is
    // still ahead.
    Step(16);
    const float y = arm->transform().localPosition().y;
    ASSERT_GT(y, 0.0f);

    animator->SetEnabled(false);
    Step(120);
    EXPECT_EQ(arm->transform().localPosition().y, y);
    EXPECT_TRUE(receiver->calls.empty());

    // Enabled again it starts afresh, in its default state.
    animator->SetEnabled(true);
    Step(120);
    // Going on from the old place would have reached the hit within these 120 frames.
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(arm->transform().localPosition().y, y);
}

TEST_F(AnimatorTest, AnInactiveObjectsAnimatorFiresNothingAndCanKeepItsPlaceWhenAskedTo) {
    animator->SetRuntimeAnimatorController(FighterController());
    animator->keepAnimatorStateOnDisable = true;
    Step();
    animator->SetTrigger("Attack");
    // Enters the clip and plays 10 frames. The event comes 30 frames in, so 20 are left after the
    // pause.
    Step(11);
    root->SetActive(false);
    Step(120);
    EXPECT_TRUE(receiver->calls.empty());

    root->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_EQ(FramesUntilCalls(1), 20) << "the clip goes on from 10 frames in";
}

TEST_F(AnimatorTest, ParametersOfTheWrongNameOrKindAreReportedAndChangeNothing) {
    animator->SetRuntimeAnimatorController(FighterController());
    animator->SetFloat("Sped", 3);
    EXPECT_TRUE(log.Contains("parameter \"Sped\" does not exist"));
    // The kind must match as well as the name. The call is logged, and the float keeps its default
    // of 1.
    animator->SetInteger("Speed", 3);
    EXPECT_TRUE(log.Contains("parameter \"Speed\" is a float, not a int"));
    EXPECT_EQ(animator->GetFloat("Speed"), 1.0f);
    // A parameter can be addressed by the hash of its name as well as by the name.
    animator->SetFloat(Animator::StringToHash("Speed"), 2.5f);
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);

    // Bool access reaches triggers, which is how their state is saved and put back.
    animator->SetBool("Attack", true);
    EXPECT_TRUE(animator->GetBool("Attack"));
    animator->ResetTrigger("Attack");
    EXPECT_FALSE(animator->GetBool("Attack"));

    ASSERT_EQ(animator->parameterCount(), 2);
    // Indices follow the order in which the controller added its parameters, so Attack is 0 and
    // Speed is 1.
    EXPECT_EQ(animator->GetParameter(1).name, "Speed");
    EXPECT_EQ(animator->GetParameter(1).type, AnimatorControllerParameterType::Float);
}

TEST_F(AnimatorTest, AControllerThatNamesMissingParametersIsReportedWhenSet) {
    auto c = std::make_shared<AnimatorController>("broken");
    AnimatorState& a = c->AddState("A");
    AnimatorState& b = c->AddState("B");
    a.AddTransition(b).AddCondition(AnimatorConditionMode::If, 0, "Go");
    animator->SetRuntimeAnimatorController(c);
    EXPECT_TRUE(log.Contains("uses the parameter \"Go\", which controller \"broken\" does not have"));
    // The faulty controller still runs. A condition whose parameter is missing does not hold, so
    // the state stays at A.
    Step(10);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

TEST_F(AnimatorTest, AParameterAddedAfterTheConditionsWereLookedUpCountsOnceTheAnimatorIsRebound) {
    auto c = std::make_shared<AnimatorController>("late");
    AnimatorState& a = c->AddState("A");
    AnimatorState& b = c->AddState("B");
    a.AddTransition(b).AddCondition(AnimatorConditionMode::If, 0, "Go");
    animator->SetRuntimeAnimatorController(c);
    Step(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A")) << "no such parameter yet";

    c->AddParameter("Go", AnimatorControllerParameterType::Bool);
    animator->SetBool("Go", true);
    Step(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"))
        << "the animator keeps the parameters it was set up with";

    animator->Rebind();
    // The value has to be set again, because the earlier SetBool came before the animator had this
    // parameter.
    animator->SetBool("Go", true);
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(AnimatorTest, AConditionOrSpeedRenamedToAnotherParameterReadsTheNewOne) {
    auto clip = Clip("walk", 1, true);
    clip->SetCurve("Arm", TransformCurveChannel::LocalPositionY, AnimationCurve::Linear(0, 0, 1, 1));
    auto c = std::make_shared<AnimatorController>("renamed");
    c->AddParameter("Slow", AnimatorControllerParameterType::Float).defaultFloat = 0;
    c->AddParameter("Fast", AnimatorControllerParameterType::Float).defaultFloat = 1;
    c->AddParameter("Stay", AnimatorControllerParameterType::Bool);
    c->AddParameter("Leave", AnimatorControllerParameterType::Bool).defaultBool = true;
    AnimatorState& walk = c->AddState("Walk", clip);
    // At a speed of 0 the clip stays at its start, where the arm's height is 0.
    walk.speedParameter = "Slow";
    AnimatorState& done = c->AddState("Done");
    AnimatorStateTransition& out = walk.AddTransition(done);
    out.AddCondition(AnimatorConditionMode::If, 0, "Stay");
    animator->SetRuntimeAnimatorController(c);
    Step(6);
    EXPECT_EQ(arm->transform().localPosition().y, 0.0f) << "a speed of 0 stands still";
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    // Changed on the live controller without a Rebind. Both names existed when the animator was
    // set up, so the next steps have to follow the new one.
    walk.speedParameter = "Fast";
    Step(6);
    EXPECT_GT(arm->transform().localPosition().y, 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    // Leave is true by default while Stay is not, so the renamed condition holds at once and a
    // single step is enough.
    out.conditions[0].parameter = "Leave";
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

TEST_F(AnimatorTest, ATriggerIsUsedUpByEachTransitionThatTakesItAgainAndAgain) {
    animator->SetRuntimeAnimatorController(FighterController());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        animator->SetTrigger("Attack");
        Step();
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
        EXPECT_FALSE(animator->GetBool("Attack"));
        // 60 frames play the clip to its end, and one more leaves room for rounding before Idle is
        // checked.
        Step(61);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    }
    const std::vector<std::string> hits(3, "Hit");
    EXPECT_EQ(receiver->Names(), hits);
}

TEST_F(AnimatorTest, TransitionsAddedAfterTheAnimatorStartedAreTestedToo) {
    auto c = std::make_shared<AnimatorController>("growing");
    c->AddParameter("Go", AnimatorControllerParameterType::Bool);
    c->AddParameter("Hit", AnimatorControllerParameterType::Trigger);
    AnimatorState& a = c->AddState("A");
    AnimatorState& b = c->AddState("B");
    AnimatorState& hurt = c->AddState("Hurt");
    animator->SetRuntimeAnimatorController(c);
    animator->SetBool("Go", true);
    Step(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));

    // Added while the animator is already running in A. Go is true by now, so the next step has to
    // take it.
    a.AddTransition(b).AddCondition(AnimatorConditionMode::If, 0, "Go");
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));

    AnimatorStateTransition& any = c->AddAnyStateTransition(hurt);
    any.canTransitionToSelf = false;
    any.AddCondition(AnimatorConditionMode::If, 0, "Hit");
    // Hit has not been set, so the new transition must not be taken yet.
    Step(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    // Conditions on one transition must all hold. Go is already true, so setting Hit completes the
    // pair.
    any.AddCondition(AnimatorConditionMode::If, 0, "Go");
    animator->SetTrigger("Hit");
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hurt"));
    EXPECT_FALSE(animator->GetBool("Hit")) << "the added condition's trigger is used up";
}

TEST_F(AnimatorTest, ANodeReplacedUnderItsNameBetweenStepsIsAnimatedInItsPlace) {
    auto loop = Clip("sway", 1, true);
    // The curves run from 1 to 2, whereas a new node's height and a new Rig's field start at 0. A
    // value of at least 1 therefore proves that the animator wrote it.
    loop->SetCurve("Arm", TransformCurveChannel::LocalPositionY, AnimationCurve::Linear(0, 1, 1, 2));
    loop->SetCurve("Arm", &Rig::sideLerp, AnimationCurve::Linear(0, 1, 1, 2));
    const Rig& first = arm->AddComponent<Rig>();
    auto c = std::make_shared<AnimatorController>("sway");
    c->AddState("Sway", loop);
    animator->SetRuntimeAnimatorController(c);
    Step(2);
    EXPECT_GE(arm->transform().localPosition().y, 1.0f);
    EXPECT_GE(first.sideLerp, 1.0f);

    // Swapped between two steps, as a weapon model is.
    DestroyImmediate(*arm);
    // The same name under the same parent gives the same path, though the object is a new one.
    // From here on, arm and first refer to destroyed objects.
    SceneObject& again = SceneObject::Create("Arm", &root->transform());
    Rig& rig = again.AddComponent<Rig>();
    Step(2);
    EXPECT_GE(again.transform().localPosition().y, 1.0f) << "the new node is found";
    EXPECT_GE(rig.sideLerp, 1.0f) << "and the field of its component";
}

// One comparison: the parameter is set to value, compared with threshold, and moves tells whether
// the transition should be taken.
struct ConditionCase {
    AnimatorConditionMode mode;
    float threshold;
    int value;
    bool moves;
};

TEST_F(AnimatorTest, IntConditionsCompareWithTheirThreshold) {
    // Each mode has one value that passes and one that doesn't. Greater and Less are strict, so 3
    // against a threshold of 3 passes neither.
    const ConditionCase cases[] = {
        {AnimatorConditionMode::Equals, 3, 3, true},   {AnimatorConditionMode::Equals, 3, 4, false},
        {AnimatorConditionMode::NotEqual, 3, 4, true}, {AnimatorConditionMode::NotEqual, 3, 3, false},
        {AnimatorConditionMode::Greater, 3, 4, true},  {AnimatorConditionMode::Greater, 3, 3, false},
        {AnimatorConditionMode::Less, 3, 2, true},     {AnimatorConditionMode::Less, 3, 3, false},
    };
    for (const ConditionCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(k.mode) << " value " << k.value);
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("Weapon", AnimatorControllerParameterType::Int);
        AnimatorState& a = c->AddState("A");
        AnimatorState& b = c->AddState("B");
        a.AddTransition(b).AddCondition(k.mode, k.threshold, "Weapon");
        // A fresh controller for each case starts again in A, so a move made in the case before
        // can't carry over.
        animator->SetRuntimeAnimatorController(c);
        animator->SetInteger("Weapon", k.value);
        Step(2);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).IsName("B"), k.moves);
    }
}

TEST_F(AnimatorTest, AnExitTimeBelowOneComesRoundOnEveryPass) {
    auto loop = Clip("loop", 1, true);
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Done", AnimatorControllerParameterType::Bool);
    AnimatorState& a = c->AddState("A", loop);
    AnimatorState& b = c->AddState("B");
    AnimatorStateTransition& t = a.AddTransition(b);
    t.hasExitTime = true;
    t.exitTime = 0.75f;
    t.AddCondition(AnimatorConditionMode::If, 0, "Done");
    animator->SetRuntimeAnimatorController(c);
    Step(61); // one pass, past 0.75 with the bool still off
    animator->SetBool("Done", true);
    int frames = 0;
    // The limit of 200 frames ends the test with a failure, not an endless loop, if the transition
    // is never taken.
    while (animator->GetCurrentAnimatorStateInfo(0).IsName("A") && frames < 200) {
        Step();
        ++frames;
    }
    // The bool is set at 1.0 passes, and the exit time next comes round at 1.75, which is 0.75 s
    // or 45 frames later. A plain comparison with 0.75 would have left in the first frame.
    EXPECT_EQ(frames, 45) << "at 1.75 passes, not at once";
}

TEST_F(AnimatorTest, ACrossFadeBlendsTheTwoStatesOverItsDuration) {
    auto low = Clip("low", 1, true);
    low->SetCurve("", &Rig::sideLerp, AnimationCurve::Constant(0, 1, 0));
    auto high = Clip("high", 1, true);
    high->SetCurve("", &Rig::sideLerp, AnimationCurve::Constant(0, 1, 1));
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Up", AnimatorControllerParameterType::Trigger);
    AnimatorState& a = c->AddState("Low", low);
    AnimatorState& b = c->AddState("High", high);
    // AddCondition returns the transition, which is why the duration can be set on its result.
    // Half of a one-second clip is 30 frames.
    a.AddTransition(b).AddCondition(AnimatorConditionMode::If, 0, "Up").duration = 0.5f;
    animator->SetRuntimeAnimatorController(c);
    Step(2);
    animator->SetTrigger("Up");
    Step();
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("High"));
    // Halfway through the fade both states weigh one half, so the constants 0 and 1 blend to 0.5.
    Step(15);
    EXPECT_NEAR(rig->sideLerp, 0.5f, 1e-4f);
    Step(15);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("High"));
    EXPECT_EQ(rig->sideLerp, 1.0f);
}

TEST_F(AnimatorTest, ALaterLayerIsLaidOverTheEarlierOnesByItsWeight) {
    auto base = Clip("base", 1, true);
    base->SetCurve("", &Rig::sideLerp, AnimationCurve::Constant(0, 1, 2));
    auto over = Clip("over", 1, true);
    over->SetCurve("", &Rig::sideLerp, AnimationCurve::Constant(0, 1, 4));
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Base", base);
    AnimatorControllerLayer& upper = c->AddLayer("Upper");
    upper.defaultWeight = 0.25f;
    upper.AddState("Over", over);
    animator->SetRuntimeAnimatorController(c);
    ASSERT_EQ(animator->layerCount(), 2);
    Step();
    // The upper layer moves the value a quarter of the way from 2 to 4, giving 2.5. At full weight
    // it hides the base entirely, as the 4 below shows.
    EXPECT_NEAR(rig->sideLerp, 2.5f, 1e-5f);
    animator->SetLayerWeight(1, 1);
    Step();
    EXPECT_EQ(rig->sideLerp, 4.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Upper.Over"));
}

// Writes its callbacks to a list shared with other trackers, so the order between states can be
// checked. The list pointer starts out null and must be set before the first callback.
struct Tracker : StateMachineBehaviour {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { log->push_back(tag + " enter"); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { log->push_back(tag + " update"); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { log->push_back(tag + " exit"); }
};

TEST_F(AnimatorTest, PlaySwitchesStateAtTheNextStepAndStateBehavioursHearEnterUpdateAndExit) {
    std::vector<std::string> calls;
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A").AddStateMachineBehaviour<Tracker>([&](Tracker& t) {
        t.log = &calls;
        t.tag = "A";
    });
    c->AddState("B", Clip("b", 2)).AddStateMachineBehaviour<Tracker>([&](Tracker& t) {
        t.log = &calls;
        t.tag = "B";
    });
    animator->SetRuntimeAnimatorController(c);
    ASSERT_NE(animator->GetBehaviour<Tracker>(), nullptr);
    EXPECT_EQ(animator->GetBehaviours<Tracker>().size(), 2u);
    Step(2);
    animator->Play("B", 0, 0.5f);
    // Play just notes the request. The state reported remains A until the next step.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    Step();
    // The first step gives A its enter and update, the second another update. In the third, A
    // exits before B enters, and B gets its first update in that same step.
    EXPECT_THAT(calls, ElementsAre("A enter", "A update", "A update", "A exit", "B enter", "B update"));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);

    // Playing the state that plays already goes on; with a time it starts over there.
    Step();
    animator->Play(Animator::StringToHash("B"));
    Step();
    // B lasts 2 s and started at 0.5. Two steps since then, one before and one after this Play,
    // add 2/60 s, or 2/120 of a pass.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + 2.0f / 60 / 2, 1e-5f);
    // An explicit time of 0 restarts the state even though it is the one playing.
    animator->Play("Base Layer.B", -1, 0);
    Step();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    animator->Play("Nowhere");
    EXPECT_TRUE(log.Contains("no state \"Nowhere\" to play"));
    EXPECT_THROW(animator->Play("B", 0, std::nanf("")), std::invalid_argument);
}

// The cast compares the hash as unsigned, since the expected value has its top bit set.
TEST_F(AnimatorTest, NamesHashAsCrc32) {
    // The standard check value of CRC-32.
    EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("123456789")), 0xCBF43926u);
    EXPECT_EQ(Animator::StringToHash(""), 0);
}

TEST_F(AnimatorTest, ControllersRefuseDuplicateNamesAndTransitionsAcrossLayers) {
    AnimatorController c;
    c.AddParameter("P", AnimatorControllerParameterType::Bool);
    EXPECT_THROW(c.AddParameter("P", AnimatorControllerParameterType::Float), std::invalid_argument);
    EXPECT_THROW(c.AddParameter("", AnimatorControllerParameterType::Float), std::invalid_argument);
    AnimatorState& a = c.AddState("A");
    EXPECT_THROW(c.AddState("A"), std::invalid_argument);
    // A new controller already has a layer of this name, so adding it counts as a duplicate.
    EXPECT_THROW(c.AddLayer("Base Layer"), std::invalid_argument);
    // State names need to be unique just within their layer, so a second "A" is fine here.
    // Transitions and default states, however, may not point into another layer.
    AnimatorState& other = c.AddLayer("Other").AddState("A");
    EXPECT_THROW(a.AddTransition(other), std::invalid_argument);
    EXPECT_THROW(c.layer(0).AddAnyStateTransition(other), std::invalid_argument);
    EXPECT_THROW(c.layer(0).SetDefaultState(other), std::invalid_argument);
    // The refused calls have changed nothing: the first state added is still the default.
    EXPECT_EQ(c.layer(0).defaultState(), &a);
}

TEST_F(AnimatorTest, ClipsKeepEventsInTimeOrderAndRefuseBadTimes) {
    AnimationClip clip("c");
    clip.AddEvent(Event(0.5f, "b"));
    clip.AddEvent(Event(0.1f, "a"));
    // Shares the time 0.5 with "b" and must stay behind it, so events at equal times keep the
    // order they were added in.
    clip.AddEvent(Event(0.5f, "c"));
    ASSERT_EQ(clip.events().size(), 3u);
    EXPECT_EQ(clip.events()[0].functionName, "a");
    EXPECT_EQ(clip.events()[1].functionName, "b");
    EXPECT_EQ(clip.events()[2].functionName, "c");
    // No length was set, so it comes from the last event. The two-second curve below stretches it
    // to 2.
    EXPECT_EQ(clip.length(), 0.5f);
    clip.SetCurve("", TransformCurveChannel::LocalPositionX, AnimationCurve::Linear(0, 0, 2, 1));
    EXPECT_EQ(clip.length(), 2.0f);
    clip.SetCurve("", TransformCurveChannel::LocalPositionX, AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(clip.curves().size(), 1u) << "a second curve for one channel replaces the first";
    EXPECT_THROW(clip.AddEvent(Event(std::nanf(""), "x")), std::invalid_argument);
    EXPECT_THROW(clip.SetLength(-1), std::invalid_argument);
}

} // namespace
} // namespace pelto
