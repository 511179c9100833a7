/*
 * Exercises the runner's screen and camera pieces: weapon buttons, the hit point bar, result
 * captions, effects, the animation event receiver and two camera components. The tests of the
 * weapon click and of the receiver call Build() to get the whole hand-built stage, while the
 * others create just the objects they need in the engine the fixture has booted. Each test sets a
 * state, steps frames where the effect takes time, then reads the result. Gradual changes are
 * checked with loose bounds halfway and tight ones once they have ended.
 */
#include "Engine/Animation/AnimationEvent.h"
#include "Engine/Cameras/CameraState.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Input.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Game/Runner/AnimationEventReceiverForWarrior.h"
#include "Game/Runner/CameraController.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/LockCameraX.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/RunnerFixture.h"
#include "Game/Runner/WeaponBtn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelto {
namespace {

using ::testing::Contains;

class RunnerHudTest : public test::RunnerFixture {};

TEST_F(RunnerHudTest, SelectingTheThirdOfThreeButtonsGrowsItAndShrinksAndDarkensTheOthers) {
    std::vector<WeaponBtn*> buttons;
    for (int i = 0; i < 3; ++i) {
        SceneObject& b = SceneObject::Create("WeaponBtn");
        b.AddComponent<Button>();
        WeaponBtn& button = b.AddComponent<WeaponBtn>();
        button.btnImg = &b.AddComponent<Image>();
        buttons.push_back(&button);
    }
    // With false as the second argument the scale and colour must be in place at once, as the
    // checks below run with no frame stepped in between.
    for (int i = 0; i < 3; ++i) {
        buttons[static_cast<size_t>(i)]->SetHighlight(i == 0, false);
    }
    EXPECT_EQ(buttons[0]->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(buttons[2]->transform().localScale(), Vector3(0.8f, 0.8f, 0.8f));
    EXPECT_EQ(buttons[2]->btnImg->color, buttons[2]->darkColor);

    // With true the change takes time. After 0.1 s button 2 is past 0.85 on its way from 0.8 to 1
    // and button 0 has left 1 on its way to 0.8; after 0.22 s both have arrived.
    for (int i = 0; i < 3; ++i) {
        buttons[static_cast<size_t>(i)]->SetHighlight(i == 2, true);
    }
    StepSeconds(0.1);
    EXPECT_GT(buttons[2]->transform().localScale().x, 0.85f);
    EXPECT_LT(buttons[0]->transform().localScale().x, 0.99f);
    StepSeconds(0.12);
    // Button 1 is unselected in both rounds, so it also shows that dimming a dimmed button leaves
    // it at 0.8 instead of shrinking it again.
    for (int i = 0; i < 3; ++i) {
        const WeaponBtn& b = *buttons[static_cast<size_t>(i)];
        EXPECT_EQ(b.isHighlighted, i == 2);
        EXPECT_NEAR(b.transform().localScale().x, i == 2 ? 1.0f : 0.8f, 1e-5f) << i;
        EXPECT_EQ(b.btnImg->color, i == 2 ? Color::White() : b.darkColor) << i;
    }
    EXPECT_EQ(buttons[1]->darkColor, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(RunnerHudTest, AClickOnAWeaponButtonSelectsItsWeaponWithEffectsAndTheAttackBarFollowsThePlayer) {
    Build();
    // Fires the button's own click event instead of calling the player, so the hookup made during
    // Build() is covered too. Index 3 is the spear, the same place it has in the weapon list of
    // PlayerTemplate.
    stage->buttons[3]->_btn->onClick.Invoke();
    EXPECT_EQ(P().crntWeaponType, WeaponType::Spear);
    EXPECT_TRUE(stage->buttons[3]->isHighlighted);
    EXPECT_FALSE(stage->buttons[0]->isHighlighted);
    // The count runs from the building of the stage, so 1 also means that the first layout made no
    // such effect.
    EXPECT_EQ(Made("Pt_weaponChange"), 1);
    // The bar is read after one more frame. Its maximum is 1 and its value equals attackTimer, so
    // the timer is shown without scaling.
    Step(1);
    EXPECT_EQ(Manager().attackBar->maxValue(), 1);
    EXPECT_EQ(Manager().attackBar->value(), P().attackTimer);
}

TEST_F(RunnerHudTest, TheHitPointBarFadesOutAfterASecondOnlyAboveHalfAndShowStopsThatFade) {
    SceneObject& barObject = SceneObject::Create("HpBar");
    RectTransform& rect = barObject.AddComponent<RectTransform>();
    CanvasGroup& group = barObject.AddComponent<CanvasGroup>();
    HpBar& bar = barObject.AddComponent<HpBar>();
    bar.slider = &SceneObject::Create("Slider").AddComponent<Slider>();
    Step(1);
    bar.Hide();
    EXPECT_EQ(group.alpha, 0);
    // A full bar is above half, so this shows it at once and starts the wait. At 1.0 s it is still
    // nearly opaque, at 1.25 s partly faded and at 1.55 s gone.
    bar.SetHpBar(100, 100);
    EXPECT_EQ(group.alpha, 1);
    EXPECT_EQ(bar.slider->value(), 100);
    StepSeconds(1.0);
    EXPECT_NEAR(group.alpha, 1, 0.05f);
    StepSeconds(0.25);
    EXPECT_GT(group.alpha, 0.1f);
    EXPECT_LT(group.alpha, 0.9f);
    StepSeconds(0.3);
    EXPECT_EQ(group.alpha, 0);

    // Exactly half does not count as above half: 50 of 100 stays visible long after the time at
    // which the full bar had vanished.
    bar.SetHpBar(50, 100);
    StepSeconds(3);
    EXPECT_EQ(group.alpha, 1);

    // 80 of 100 would fade, but Show() comes 0.5 s into the wait. The check at 2.5 s lies well
    // past the end of the fade, so a fade still pending would be caught.
    bar.SetHpBar(80, 100);
    StepSeconds(0.5);
    bar.Show();
    StepSeconds(2);
    EXPECT_EQ(group.alpha, 1);

    // Move() slides the bar to movePos over time: y is between 0 and -200 after 0.25 s and exactly
    // there after 0.55 s.
    bar.movePos = Vector2(10, -200);
    bar.Move();
    StepSeconds(0.25);
    EXPECT_GT(rect.anchoredPosition.y, -200);
    EXPECT_LT(rect.anchoredPosition.y, 0);
    StepSeconds(0.3);
    EXPECT_EQ(rect.anchoredPosition, Vector2(10, -200));
}

TEST_F(RunnerHudTest, ResultCaptionsShownEarlierStayShown) {
    SceneObject& panel = SceneObject::Create("ResultPnl");
    ResultPnl& result = panel.AddComponent<ResultPnl>();
    std::vector<SceneObject*> captions;
    // The order matters, because Show() picks the caption by position: Great turns on index 1 and
    // Perfect index 2, while 0 and 3 stay off.
    for (const char* name : {"Clear", "Great", "Perfect", "Failure"}) {
        SceneObject& caption = SceneObject::Create(name, &panel.transform());
        caption.SetActive(false);
        captions.push_back(&caption);
        result.textImages.emplace_back(caption);
    }
    panel.SetActive(false);
    result.Show(Result::Great);
    result.Show(Result::Perfect);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(captions[0]->activeSelf());
    EXPECT_TRUE(captions[1]->activeSelf());
    EXPECT_TRUE(captions[2]->activeSelf());
    EXPECT_FALSE(captions[3]->activeSelf());
}

TEST_F(RunnerHudTest, EffectsAreMadeByIndexOrNameUnderTheContainerAndAMissingNameIsLogged) {
    SceneObject& fxObject = SceneObject::Create("FxManager");
    FxManager& fx = fxObject.AddComponent<FxManager>();
    Transform& container = SceneObject::Create("Particles").transform();
    fx.particleContainer = &container;
    // The container is turned so that an effect which took over its parent's rotation, or used the
    // position as a local one, would fail the checks below.
    container.SetRotation(Quaternion::Euler(0, 90, 0));
    for (const char* name : {"Pt_Hit_enemy", "pt_Kick"}) {
        fx.particles.push_back(ObjectTemplate::Make(name, [](SceneObject&) {}));
    }
    SceneObject* kick = fx.CreateFx("pt_Kick", Vector3(1, 2, 3));
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->name, "pt_Kick(Clone)");
    EXPECT_EQ(kick->transform().parent(), &container);
    EXPECT_EQ(kick->transform().position(), Vector3(1, 2, 3));
    EXPECT_TRUE(Quaternion::Angle(kick->transform().rotation(), Quaternion::Identity()) < 0.01f);
    // With two effects the valid indexes are 0 and 1, so 2 and -1 lie just outside each end. They
    // give null without an error in the log, whereas an unknown name gives null and logs one.
    EXPECT_NE(fx.CreateFx(0, Vector3()), nullptr);
    EXPECT_EQ(fx.CreateFx(2, Vector3()), nullptr);
    EXPECT_EQ(fx.CreateFx(-1, Vector3()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(fx.CreateFx("Pt_Missing", Vector3()), nullptr);
    EXPECT_THAT(log.Messages(LogLevel::Error), Contains("Pt_Missing が見つかりません"));
    // One child from the name and one from index 0; the three failed calls left nothing behind.
    EXPECT_EQ(container.childCount(), 2);
}

TEST_F(RunnerHudTest, TheWarriorsReceiverTurnsClipEventsIntoItsSceneEventsAndSounds) {
    // The sound checks below need the stage, since Played() reads its SoundManager.
    Build();
    SceneObject& model = SceneObject::Create("Model");
    auto& receiver = model.AddComponent<AnimationEventReceiverForWarrior>();
    std::vector<std::string> heard;
    receiver.OnHit.AddListener([&] { heard.push_back("hit"); });
    receiver.OnFootR.AddListener([&] { heard.push_back("footR"); });
    receiver.OnFootL.AddListener([&] { heard.push_back("footL"); });
    receiver.OnShoot.AddListener([&] { heard.push_back("shoot"); });
    for (const char* name : {"Hit", "FootR", "FootL", "Shoot"}) {
        AnimationEvent e;
        e.functionName = name;
        EXPECT_TRUE(receiver.ReceiveAnimationEvent(e)) << name;
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"hit", "footR", "footL", "shoot"}));
    struct Sound {
        const char* handler;
        const char* clip;
        int maxCount;
        float volume;
    };
    // Each handler takes its arguments from the event's string, int and float fields. Each row
    // uses a different clip, so a count of 1 belongs to that handler alone.
    for (const Sound s : {Sound{"OnPlaySE", "se_sword", 0, 1}, Sound{"OnPlaySEMaxCount", "se_block", 1, 1},
                          Sound{"OnPlaySEVolume", "se_chest", 0, 0.25f}}) {
        AnimationEvent e;
        e.functionName = s.handler;
        e.stringParameter = s.clip;
        e.intParameter = s.maxCount;
        e.floatParameter = s.volume;
        EXPECT_TRUE(receiver.ReceiveAnimationEvent(e));
        EXPECT_EQ(Played(s.clip), 1) << s.handler;
    }
}

TEST_F(RunnerHudTest, LockCameraXKeepsTheCameraOnItsLineAfterItIsPlaced) {
    SceneObject& target = SceneObject::Create("Target");
    target.transform().SetPosition(Vector3(3, 1, 10));
    SceneObject& camObject = SceneObject::Create("Vcam");
    VirtualCamera& cam = camObject.AddComponent<VirtualCamera>();
    cam.follow = &target.transform();
    cam.followOffset = Vector3(1, 4, -8);
    LockCameraX& lock = camObject.AddComponent<LockCameraX>();
    Step(1);
    // The target at (3, 1, 10) plus the offset (1, 4, -8) gives (4, 5, 2); the lock then replaces
    // x with m_XPosition, which starts at 0.
    EXPECT_EQ(cam.UpdateState(1.0f / 60).position, Vector3(0, 5, 2));
    lock.m_XPosition = 1.5f;
    Step(1);
    EXPECT_EQ(cam.UpdateState(1.0f / 60).position, Vector3(1.5f, 5, 2));
    // Calls the callback directly with the Aim stage, where the lock must leave the position
    // alone.
    CameraState state;
    state.position = Vector3(7, 7, 7);
    lock.PostPipelineStageCallback(cam, PipelineStage::Aim, state, 0);
    EXPECT_EQ(state.position, Vector3(7, 7, 7));
}

TEST_F(RunnerHudTest, TheDevelopmentCameraFollowsSmoothlyTurnsWithQAndEAndStopsWithF) {
    SceneObject& target = SceneObject::Create("Target");
    SceneObject& camObject = SceneObject::Create("Camera");
    CameraController& controller = camObject.AddComponent<CameraController>();
    controller.cameraTarget = &target;
    controller.offsetHeight = 2;
    controller.offsetDistance = 5;
    controller.smoothing = 6;
    controller.rotateSpeed = 90;
    Step(1);
    // The offset is built as (0, height, -distance). The first frame puts the camera right there,
    // with no smoothing.
    EXPECT_EQ(controller.offset, Vector3(0, 2, -5));
    EXPECT_EQ(camObject.transform().position(), Vector3(0, 2, -5));

    target.transform().SetPosition(Vector3(0, 0, 10));
    Step(1);
    // A tenth of the way: smoothing 6 over a sixtieth of a second.
    EXPECT_NEAR(camObject.transform().position().z, -5 + 10 * 0.1f, 1e-4f);
    // Only the position lags: the camera already looks straight at the target in the same frame.
    EXPECT_NEAR(Vector3::Angle(camObject.transform().forward(),
                               target.transform().position() - camObject.transform().position()),
                0, 0.01f);

    // One frame with Q down turns the offset by the full 90 of rotateSpeed, from (0, 2, -5) to (5,
    // 2, 0), so the speed counts per frame and not per second.
    E().input().QueueKeyDown(KeyCode::Q);
    Step(1);
    EXPECT_EQ(controller.rotate, -1);
    EXPECT_NEAR(controller.offset.x, 5, 1e-4f);
    EXPECT_NEAR(controller.offset.z, 0, 1e-4f);
    E().input().QueueKeyUp(KeyCode::Q);
    Step(1);
    EXPECT_EQ(controller.rotate, 0);

    // After F the camera must not move at all, so the position is compared exactly although the
    // target has gone 20 units further.
    E().input().QueueKeyDown(KeyCode::F);
    Step(1);
    EXPECT_FALSE(controller.following);
    const Vector3 parked = camObject.transform().position();
    target.transform().SetPosition(Vector3(0, 0, 30));
    StepSeconds(0.5);
    EXPECT_EQ(camObject.transform().position(), parked);
}

} // namespace
} // namespace pelto
