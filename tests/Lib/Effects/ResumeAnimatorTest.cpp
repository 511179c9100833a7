/*
 * Checks that an animator hidden and shown again continues from a saved point instead of starting
 * over. A save records the state and normalized time of each layer and, if a parameter list is
 * given, the parameter values; showing the object again puts them back. The fixture builds a
 * two-layer controller and moves it away from its defaults, so that a restored animator can be
 * told from a fresh one.
 */
#include "Lib/Effects/ResumeAnimator.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelto {
namespace {

// Makes a looping clip without content, since only its length and its time matter here.
std::shared_ptr<AnimationClip> Clip(const char* name, float length) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->SetLength(length);
    clip->loop = true;
    return clip;
}

class ResumeAnimatorTest : public test::EngineFixture {
protected:
    // Two layers, each idling in its first state; "Base Layer.Pulse" and "Top.Wave" loop over 2 s.
    void Build(bool withParameters) {
        controller = std::make_shared<AnimatorController>("panel");
        controller->AddParameter("Speed", AnimatorControllerParameterType::Float).defaultFloat = 1;
        controller->AddParameter("Count", AnimatorControllerParameterType::Int);
        controller->AddParameter("Open", AnimatorControllerParameterType::Bool);
        controller->AddParameter("Poke", AnimatorControllerParameterType::Trigger);
        controller->AddState("Idle");
        controller->AddState("Pulse", Clip("pulse", 2));
        AnimatorControllerLayer& top = controller->AddLayer("Top");
        top.AddState("Rest");
        top.AddState("Wave", Clip("wave", 2));
        // The panel wakes when Build returns, with its controller, its parent and the optional
        // parameter list in place.
        ConstructionScope scope(E());
        panel = &SceneObject::Create("panel");
        parent = &SceneObject::Create("holder");
        panel->transform().SetParent(&parent->transform());
        animator = &panel->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        resume = &panel->AddComponent<ResumeAnimator>();
        if (withParameters) {
            resume->parameter = AnimatorParameter::FromController(controller);
        }
    }

    // Plays Pulse and Wave, sets every parameter, and runs 0.5 s.
    void Move() {
        // Starting at 0.25 and 0.5, the half second on a 2 s clip adds about 0.25 to each, so the
        // layers end near 0.5 and 0.75. Different times show whether one layer was restored with
        // the other's value.
        animator->Play("Pulse", 0, 0.25f);
        animator->Play("Wave", 1, 0.5f);
        // Each value differs from its default, so a parameter that is not restored shows up.
        animator->SetFloat("Speed", 2.5f);
        animator->SetInteger("Count", 7);
        animator->SetBool("Open", true);
        animator->SetTrigger("Poke");
        StepSeconds(0.5);
    }

    std::shared_ptr<AnimatorController> controller;
    SceneObject* parent = nullptr;
    SceneObject* panel = nullptr;
    Animator* animator = nullptr;
    ResumeAnimator* resume = nullptr;
};

TEST_F(ResumeAnimatorTest, AnAnimatorHiddenAndShownAgainGoesOnWhereItWasSaved) {
    Build(true);
    ASSERT_EQ(resume->layerInfo.size(), 2u);
    Move();
    // Called on the holder, this makes the component on the child panel save its state; the checks
    // below find the playing states recorded.
    ResumeAnimator::RestoreAnimator(*parent);
    // Read with no step after the save, so the saved time and the current one must agree.
    const float base = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    const float top = animator->GetCurrentAnimatorStateInfo(1).normalizedTime;
    // The saved hash is that of the full path, layer name, dot and state name, not of the state
    // name alone.
    EXPECT_EQ(resume->layerInfo[0].nameHash, Animator::StringToHash("Base Layer.Pulse"));
    EXPECT_EQ(resume->layerInfo[1].nameHash, Animator::StringToHash("Top.Wave"));
    EXPECT_FLOAT_EQ(resume->layerInfo[0].time, base);
    ASSERT_EQ(resume->parameters.size(), 4u);

    // Hiding the parent deactivates the panel too, so the restore has to work without the panel
    // being switched itself.
    parent->SetActive(false);
    Step(10);
    parent->SetActive(true);
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Pulse"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
    // The step after showing plays one frame, 1/60 s of a 2 s clip or about 0.008; the tolerance
    // covers that but not a restart from 0.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, base, 0.02f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, top, 0.02f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator->GetInteger("Count"), 7);
    EXPECT_TRUE(animator->GetBool("Open"));
    // The trigger is read as a bool. It is still set because no transition in this controller uses
    // it up.
    EXPECT_TRUE(animator->GetBool("Poke"));
}

TEST_F(ResumeAnimatorTest, WithoutAParameterListOnlyTheLayerStatesComeBack) {
    Build(false);
    Move();
    resume->Save();
    EXPECT_TRUE(resume->parameters.empty());
    panel->SetActive(false);
    // Shown again at once, with no frame in between: hiding alone is enough to reset the animator.
    panel->SetActive(true);
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Pulse"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1) << "the animator started afresh";
    EXPECT_EQ(animator->GetInteger("Count"), 0);
    EXPECT_FALSE(animator->GetBool("Open"));
}

TEST_F(ResumeAnimatorTest, BeforeAnySaveTheAnimatorStartsAfreshAndNothingIsLogged) {
    Build(true);
    Move();
    // Move has left both layers and the parameters changed, but without a save there is nothing to
    // put back, and that must not count as a problem worth a warning.
    panel->SetActive(false);
    panel->SetActive(true);
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Rest"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ResumeAnimatorTest, ParametersOfKindNoneAreSkipped) {
    Build(false);
    auto list = std::make_shared<AnimatorParameter>();
    // Both entries point to the same int parameter, so only the kind decides whether its value is
    // saved.
    list->parameterInfos = {{ParameterType::NONE, Animator::StringToHash("Count"), "Count"},
                            {ParameterType::INT, Animator::StringToHash("Count"), "Count"}};
    resume->parameter = list;
    Move();
    resume->Save();
    // A skipped entry still takes a slot, holding monostate, so saved values keep the same index
    // as their entries in the list.
    ASSERT_EQ(resume->parameters.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(resume->parameters[0]));
    EXPECT_EQ(std::get<int>(resume->parameters[1]), 7);
}

} // namespace
} // namespace pelto
