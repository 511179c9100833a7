/*
 * Builds the snowball's camera, interface and controllers into a registered Main scene and checks
 * them through the parts that the build returns. Load boots the engine for a given screen and
 * stage, keeps those parts and steps until the scene is running; SetUp does so for a 1080 by 1920
 * screen at stage 1, and tests that need another screen or stage call Load again. Hits and Project
 * turn the rig into plain answers: which objects would take a tap, and where a world point lands
 * in view. The checks cover visibility, tap order, scaling, animation and framing.
 */
#include "App/Scenes/SnowballRig.h"
#include "App/Scenes/SnowballContent.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Common/AreaProgressManager.h"
#include "Game/Common/AreaProgressNode.h"
#include "Game/Common/StageProgress.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/CameraPivot.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/SaveDataFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SnowballRigTest : public test::SaveDataFixture {
protected:
    void SetUp() override { Load(1080, 1920, 1); }
    void TearDown() override {
        // The parts refer to objects of the running scene, so they are dropped before the fixture
        // tears that scene down.
        parts.reset();
        SaveDataFixture::TearDown();
    }

    // A fresh run whose Main scene holds the rig, on a screen of this size at this stage.
    void Load(int width, int height, int stage) {
        // Parts from an earlier Load point into the run about to be replaced, so they go first.
        parts.reset();
        BootOnFreshData(EngineOptions{.screenWidth = width, .screenHeight = height});
        E().scenes().Register("Main", [this, stage](Scene& scene) {
            // Constructed in place, because a struct with reference members cannot be assigned
            // over.
            parts.emplace(SnowballRig::Build(scene, *BuiltInSnowballContent()));
            // Set while the scene is still being built, so the area row already has its stage when
            // its components start running.
            parts->areaProgressManager.stage = stage;
        });
        SceneManager::LoadScene("Main");
        Step(2); // built at the end of the first frame, running from the second
    }

    // Names of everything a tap at this point would hit, in the raycast's order, with the topmost
    // object first.
    std::vector<std::string> Hits(Vector2 at) const {
        std::vector<std::string> out;
        for (const RaycastResult& r : parts->eventSystem.RaycastAll(at)) {
            out.push_back(r.gameObject()->name);
        }
        return out;
    }

    // Where a world point lands in the camera's view: -1..1 across and up when visible.
    Vector3 Project(Vector3 world) const {
        const Camera& camera = parts->camera;
        // World to camera space, then to clip space, then the divide by w. The returned z is w
        // itself, positive for points in front of the camera; callers check it because the divide
        // also gives plausible x and y for points behind.
        const Vector3 local = camera.worldToCameraMatrix().MultiplyPoint(world);
        const Vector4 clip = camera.projectionMatrix() * Vector4(local, 1);
        return Vector3(clip.x / clip.w, clip.y / clip.w, clip.w);
    }

    std::optional<SnowballRig::Parts> parts;
};

TEST_F(SnowballRigTest, OnlyTheTitleIsShownAtFirst) {
    for (SceneObject* o : parts->titleObjectArray) {
        EXPECT_TRUE(o->activeInHierarchy()) << o->name;
    }
    for (const auto* list : {&parts->stagePlayObjectArray, &parts->failObjectArray}) {
        ASSERT_FALSE(list->empty());
        for (SceneObject* o : *list) {
            EXPECT_FALSE(o->activeSelf()) << o->name;
        }
    }
    EXPECT_FALSE(parts->resultPanel.activeSelf());
    SceneObject& label = parts->knockdownCountText.gameObject();
    EXPECT_TRUE(label.activeSelf()) << "the label itself is on";
    // The label stays on while its parent is off, so switching on the parent alone is enough to
    // show it.
    EXPECT_FALSE(label.transform().parent()->gameObject().activeSelf())
        << "its parent waits for the first pin";
    EXPECT_EQ(&parts->knockdownCountAnimator.gameObject(), &label);
    EXPECT_EQ(EventSystem::current(), &parts->eventSystem);
    EXPECT_EQ(parts->cameraPivot.Camera(), &parts->camera);
    EXPECT_EQ(&parts->camera.transform(), &parts->cameraTransform);
}

TEST_F(SnowballRigTest, TheRigIsBuiltOnlyIntoTheSceneBeingBuilt) {
    Scene* main = SceneManager::GetActiveScene();
    // The builder for Other ignores its own scene and passes the already running Main, which the
    // rig refuses; the refusal shows up in the log.
    E().scenes().Register("Other", [main](Scene&) { SnowballRig::Build(*main, *BuiltInSnowballContent()); });
    SceneManager::LoadSceneAsync("Other", LoadSceneMode::Additive);
    Step(2);
    EXPECT_TRUE(log.Contains("the snowball rig is built into the scene being built"));
}

TEST_F(SnowballRigTest, TheFieldOfViewIs60On16To9AndWiderOn2To1) {
    EXPECT_FLOAT_EQ(parts->camera.fieldOfView(), 60);
    Load(1080, 2160, 1);
    // 1.7786666 is the reference screen's 1334 / 750, and 2160 / 1080 is 2, so the angle grows to
    // 60 * 2 / 1.7786666, about 67.5. At 1920 / 1080, slightly under the reference ratio, the
    // angle stays 60 rather than shrinking to 59.97.
    EXPECT_FLOAT_EQ(parts->camera.fieldOfView(), 60 * 2.0f / 1.7786666f);
    EXPECT_NEAR(parts->camera.fieldOfView(), 67.5f, 0.05f);
}

TEST_F(SnowballRigTest, LabelsAndPanelsLetTapsThroughAndOnlyTheButtonsTakeThem) {
    const float w = 1080, h = 1920;
    EXPECT_THAT(Hits(Vector2(w * 0.5f, h * 0.34f)), IsEmpty()) << "the title's own label";
    EXPECT_THAT(Hits(Vector2(w * 0.5f, h * 0.82f)), IsEmpty()) << "the area row";
    // Switched on by hand, as a failed run would, to see which of these objects take taps.
    for (SceneObject* o : parts->failObjectArray) {
        o->SetActive(true);
    }
    EXPECT_THAT(Hits(Vector2(w * 0.5f, h * 0.34f)), ElementsAre("RetryButton"));
    EXPECT_THAT(Hits(Vector2(w * 0.5f, h * 0.6f)), IsEmpty()) << "the shade over the road";
    parts->resultPanel.SetActive(true);
    EXPECT_THAT(Hits(Vector2(w * 0.5f, h * 0.34f)), ElementsAre("NextButton", "RetryButton"))
        << "the panel built later lies on top";
    EXPECT_EQ(parts->retryButton.transform().parent(), &parts->failObjectArray[0]->transform());
    EXPECT_EQ(parts->nextButton.transform().parent(), &parts->resultPanel.transform());
}

TEST_F(SnowballRigTest, TheInterfaceScalesFromTheReferenceScreenAndByWidthOnTallerOnes) {
    struct Case {
        int width, height;
        float match;
    };
    // The first three screens are at or just under the reference ratio and weigh width and height
    // equally. The last two are clearly taller, 2.17 and 2 to 1, and scale by width alone, so the
    // interface does not outgrow the narrow side.
    for (const Case& c : {Case{750, 1334, 0.5f}, Case{1080, 1920, 0.5f}, Case{540, 960, 0.5f},
                          Case{1080, 2340, 0.0f}, Case{1080, 2160, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Load(c.width, c.height, 1);
        const CanvasScaler* scaler = E().FindObjectOfType<CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->referenceResolution, Vector2(750, 1334));
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
        // The button's panel starts switched off; it needs to be active for one frame before the
        // button has a screen rectangle to read.
        parts->failObjectArray[0]->SetActive(true);
        Step();
        // Laid out on the reference 300 units of 750: the same share of any screen's width.
        const Rect button = parts->retryButton.GetComponent<Image>()->screenRect;
        // 300 / 750 = 0.4, so on a screen 1080 wide the button should take about 432 pixels.
        EXPECT_NEAR(button.width / static_cast<float>(c.width), 0.4f, 0.01f);
        EXPECT_NEAR(button.Center().y / static_cast<float>(c.height), 0.34f, 0.01f);
    }
}

TEST_F(SnowballRigTest, ShootTurnsTheRigToTheRoadsMiddleAndTowardTheTargetAndResultSwingsBackPartWay) {
    CameraPivot& rig = parts->cameraPivot;
    Step(10);
    EXPECT_EQ(rig.sideLerp, 1) << "running keeps the scene's values";
    EXPECT_EQ(rig.lookAtLerp, 0);
    rig.Animator()->SetTrigger("Shoot");
    // Sampled in the middle of the turn: a value between the two ends shows that the rig swings
    // over instead of jumping.
    Step(30);
    EXPECT_GT(rig.lookAtLerp, 0.2f);
    EXPECT_LT(rig.lookAtLerp, 0.8f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(rig.sideLerp, 0);
    EXPECT_FLOAT_EQ(rig.lookAtLerp, 1);
    rig.Animator()->SetTrigger("Result");
    StepSeconds(2);
    // The result pose lies between the other two: sideLerp comes half way back from 0 to 1, while
    // lookAtLerp eases from 1 to 0.6.
    EXPECT_FLOAT_EQ(rig.sideLerp, 0.5f);
    EXPECT_FLOAT_EQ(rig.lookAtLerp, 0.6f);
}

TEST_F(SnowballRigTest, TheCountLabelPopsInWhenShownAndBumpsOnAdd) {
    Transform& label = parts->knockdownCountText.transform();
    label.parent()->gameObject().SetActive(true);
    Step();
    // One frame after its parent is switched on, the label is still small; half a second later it
    // has reached exactly full size.
    EXPECT_LT(label.localScale().x, 0.5f) << "it grows in from nothing";
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(label.localScale().x, 1);
    parts->knockdownCountAnimator.SetTrigger("Add");
    Step();
    EXPECT_GT(label.localScale().y, 1.3f);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(label.localScale().y, 1);
    // The whole vector is compared, so a bump that leaves any axis slightly off is caught, not
    // just the y checked above.
    EXPECT_EQ(label.localScale(), Vector3(1, 1, 1));
}

TEST_F(SnowballRigTest, TheCameraSeesTheBallAcrossTheWholeSteeringRange) {
    CameraPivot& rig = parts->cameraPivot;
    for (float side : {-5.0f, 0.0f, 5.0f}) {
        // At height 2 a ball of radius 2 rests on the road at y = 0.
        const Vector3 road(0, 0, 0), ball(side, 2, 0);
        rig.UpdatePosition(road, ball);
        Step();
        // Both sides of the ball are projected, not just its centre: with the ball at 5 these are
        // x = 3 and x = 7, the outer one being the first to leave the view.
        for (float edge : {-2.0f, 2.0f}) {
            const Vector3 p = Project(ball + Vector3(edge, 0, 0));
            EXPECT_GT(p.z, 0) << "in front of the camera";
            EXPECT_LT(std::abs(p.x), 1) << "a radius-2 ball at " << side << " fits across";
            EXPECT_LT(p.y, 0) << "the ball sits in the lower half, the road ahead above it";
            EXPECT_GT(p.y, -1);
        }
        const Vector3 ahead = Project(Vector3(0, 0, 30));
        EXPECT_LT(std::abs(ahead.x), 1);
        EXPECT_LT(std::abs(ahead.y), 1) << "the road 30 units ahead is in view";
    }
}

TEST_F(SnowballRigTest, TheAreaRowAndTheStageDisplayShowTheCurrentStage) {
    Load(1080, 1920, 8);
    std::vector<std::string> numbers;
    int current = -1;
    for (size_t i = 0; i < parts->areaProgressManager.nodeArray.size(); ++i) {
        AreaProgressNode& node = *parts->areaProgressManager.nodeArray[i];
        numbers.push_back(node.text->text);
        if (node.nodeImage->sprite == SnowballRig::CurrentNodeSprite(*BuiltInSnowballContent())) {
            current = static_cast<int>(i);
        }
        // Index 2 is left out here because the search for the current sprite covers it; nodes
        // before it are cleared stages and nodes after it are still to come.
        if (i < 2) {
            EXPECT_EQ(node.nodeImage->sprite, SnowballRig::ClearedNodeSprite(*BuiltInSnowballContent())) << i;
        } else if (i > 2) {
            EXPECT_EQ(node.nodeImage->sprite, SnowballRig::NodeSprite(*BuiltInSnowballContent())) << i;
        }
    }
    // The row is centred on the current stage: for stage 8 it starts at 8 - 2 = 6, which puts 8 at
    // index 2.
    EXPECT_THAT(numbers, ElementsAre("6", "7", "8", "9", "10"));
    EXPECT_EQ(current, 2);
    parts->stageProgress.Initialize(8);
    EXPECT_EQ(parts->stageProgress.currentText->text, "8");
    EXPECT_EQ(parts->stageProgress.progressSlider->value(), 0);
}

} // namespace
} // namespace pelto
