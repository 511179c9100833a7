#include "App/Scenes/SnowballRig.h"

#include "App/Scenes/InterfaceBuilder.h"
#include "App/Scenes/SnowballLook.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Common/AreaProgressManager.h"
#include "Game/Common/AreaProgressNode.h"
#include "Game/Common/StageProgress.h"
#include "Game/Snowball/CameraPivot.h"
#include "Lib/Scene/CanvasFitter.h"
#include "Lib/Scene/SafeArea.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

// Interface colours: dark text reads over the snow, light text over the shade.
const Color kInk{0.13f, 0.22f, 0.4f, 1};
const Color kBlue{0.3f, 0.62f, 0.95f, 1};
const Color kOrange{1, 0.56f, 0.12f, 1};

using UI = InterfaceBuilder;

} // namespace

std::shared_ptr<const AnimatorController> SnowballRig::CameraController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto shoot = std::make_shared<AnimationClip>("Shoot");
        shoot->SetCurve("", &CameraPivot::sideLerp, UI::Ease(0, 1, 1.2f, 0));
        shoot->SetCurve("", &CameraPivot::lookAtLerp, UI::Ease(0, 0, 1.2f, 1));
        auto result = std::make_shared<AnimationClip>("Result");
        result->SetCurve("", &CameraPivot::sideLerp, UI::Ease(0, 0, 1.5f, 0.5f));
        result->SetCurve("", &CameraPivot::lookAtLerp, UI::Ease(0, 1, 1.5f, 0.6f));

        auto c = std::make_shared<AnimatorController>("CameraPivot");
        c->AddParameter("Shoot", AnimatorControllerParameterType::Trigger);
        c->AddParameter("Result", AnimatorControllerParameterType::Trigger);
        // The running view has no clip: the rig keeps the values the scene gave it.
        AnimatorState& run = c->AddState("Run");
        AnimatorState& shootState = c->AddState("Shoot", shoot);
        AnimatorState& resultState = c->AddState("Result", result);
        run.AddTransition(shootState).AddCondition(AnimatorConditionMode::If, 0, "Shoot");
        run.AddTransition(resultState).AddCondition(AnimatorConditionMode::If, 0, "Result");
        shootState.AddTransition(resultState).AddCondition(AnimatorConditionMode::If, 0, "Result");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> SnowballRig::CountController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto show = std::make_shared<AnimationClip>("Show");
        UI::ScaleCurves(*show, AnimationCurve({Keyframe(0, 0), Keyframe(0.15f, 1.25f), Keyframe(0.3f, 1)}));
        auto add = std::make_shared<AnimationClip>("Add");
        UI::ScaleCurves(*add, AnimationCurve({Keyframe(0, 1.45f), Keyframe(0.25f, 1)}));

        auto c = std::make_shared<AnimatorController>("KnockdownCount");
        c->AddParameter("Add", AnimatorControllerParameterType::Trigger);
        AnimatorState& showState = c->AddState("Show", show);
        AnimatorState& idle = c->AddState("Idle");
        AnimatorState& addState = c->AddState("Add", add);
        showState.AddTransition(idle).hasExitTime = true;
        addState.AddTransition(idle).hasExitTime = true;
        // Each knock-down bumps the label again, even while the last bump plays.
        c->AddAnyStateTransition(addState).AddCondition(AnimatorConditionMode::If, 0, "Add");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> SnowballRig::PulseController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto pulse = std::make_shared<AnimationClip>("Pulse");
        pulse->loop = true;
        UI::ScaleCurves(*pulse, AnimationCurve({Keyframe(0, 1), Keyframe(0.6f, 1.07f), Keyframe(1.2f, 1)}));
        pulse->SetLength(1.2f);
        auto c = std::make_shared<AnimatorController>("Pulse");
        c->AddState("Pulse", pulse);
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return controller;
}

const std::shared_ptr<Sprite>& SnowballRig::NodeSprite() {
    static const auto sprite =
        UI::Disc("AreaNode", Color(0.85f, 0.88f, 0.92f, 1), Color(0.55f, 0.6f, 0.68f, 1));
    return sprite;
}

const std::shared_ptr<Sprite>& SnowballRig::CurrentNodeSprite() {
    static const auto sprite =
        UI::Disc("AreaNodeCurrent", Color(1, 0.72f, 0.15f, 1), Color(0.85f, 0.45f, 0.05f, 1));
    return sprite;
}

const std::shared_ptr<Sprite>& SnowballRig::ClearedNodeSprite() {
    static const auto sprite =
        UI::Disc("AreaNodeCleared", Color(0.3f, 0.62f, 0.95f, 1), Color(0.15f, 0.4f, 0.75f, 1));
    return sprite;
}

SnowballRig::Parts SnowballRig::Build(Scene& scene) {
    Engine& engine = Engine::Current();
    if (&engine.Scenes().TargetScene() != &scene) {
        throw std::logic_error("the snowball rig is built into the scene being built, not \"" + scene.name() +
                               "\"");
    }
    ConstructionScope construction(engine);

    // Camera rig: pivot (placed and turned by the stage) > look-at node > camera behind and above.
    SceneObject& pivotObject = SceneObject::Create("CameraPivot");
    CameraPivot& pivot = pivotObject.AddComponent<CameraPivot>();
    Animator& rigAnimator = pivotObject.AddComponent<Animator>();
    rigAnimator.SetRuntimeAnimatorController(CameraController());
    SceneObject& lookAt = SceneObject::Create("LookAt", &pivotObject.transform());
    SceneObject& cameraObject = SceneObject::Create("Main Camera", &lookAt.transform());
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetLocalPosition(Vector3(0, CameraHeight, -CameraDistance));
    cameraObject.transform().SetLocalRotation(Quaternion::Euler(CameraPitch, 0, 0));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetClipPlanes(0.3f, 600);
    camera.backgroundColor = SnowballLook::Sky;
    pivot.mainCamera = &camera;
    pivot.animator = &rigAnimator;
    pivot.lookAtTransform = &lookAt.transform();

    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.layer = 5; // "UI"
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = Vector2(ReferenceWidth, ReferenceHeight);
    scaler.matchWidthOrHeight = Match;
    canvasObject.AddComponent<CanvasFitter>().canvasScaler = &scaler;
    Transform& canvas = canvasObject.transform();
    SceneObject& safe = UI::Fill("SafeArea", canvas);
    safe.AddComponent<SafeArea>();

    // Title: how to start, and where this stage sits in its block of stages.
    SceneObject& titlePanel = UI::Fill("TitlePanel", safe.transform());
    SceneObject& badge = SceneObject::Create("TitleBadge", &titlePanel.transform());
    UI::Place(badge, Vector2(0.5f, 0.34f), Vector2(520, 112));
    UI::Picture(badge, Color(1, 1, 1, 0.75f), UI::PillSprite());
    badge.AddComponent<Animator>().SetRuntimeAnimatorController(PulseController());
    UI::Label(UI::Fill("TitleLabel", badge.transform()), TitleText, 60, kInk);

    SceneObject& areaObject = SceneObject::Create("AreaProgress", &titlePanel.transform());
    UI::Place(areaObject, Vector2(0.5f, 0.825f), Vector2(AreaNodeCount * 104.0f, 96));
    AreaProgressManager& area = areaObject.AddComponent<AreaProgressManager>();
    SceneObject& track = SceneObject::Create("Track", &areaObject.transform());
    UI::Place(track, Vector2(0.5f, 0.5f), Vector2((AreaNodeCount - 1) * 104.0f, 10));
    UI::Picture(track, Color(1, 1, 1, 0.7f));
    for (int i = 0; i < AreaNodeCount; ++i) {
        SceneObject& nodeObject =
            SceneObject::Create("Node" + std::to_string(i + 1), &areaObject.transform());
        UI::Place(nodeObject, Vector2((static_cast<float>(i) + 0.5f) / AreaNodeCount, 0.5f), Vector2(84, 84));
        Image& image = UI::Picture(nodeObject, Color::White(), NodeSprite());
        AreaProgressNode& node = nodeObject.AddComponent<AreaProgressNode>();
        node.currentSprite = CurrentNodeSprite();
        node.clearedSprite = ClearedNodeSprite();
        node.nodeImage = &image;
        node.text = &UI::Label(UI::Fill("Number", nodeObject.transform()), "", 36, kInk);
        area.nodeArray.emplace_back(&node);
    }

    // While running: the stage number and the progress bar.
    SceneObject& stagePlay = UI::Fill("StagePlay", safe.transform());
    StageProgress& progress = stagePlay.AddComponent<StageProgress>();
    SceneObject& stageLabel = SceneObject::Create("StageLabel", &stagePlay.transform());
    UI::Place(stageLabel, Vector2(0.5f, 0.935f), Vector2(220, 64), Vector2(-118, 0));
    UI::Label(stageLabel, "STAGE", 40, kInk, TextAnchor::MiddleRight);
    SceneObject& stageNumber = SceneObject::Create("StageNumber", &stagePlay.transform());
    UI::Place(stageNumber, Vector2(0.5f, 0.935f), Vector2(220, 64), Vector2(118, 0));
    progress.currentText = &UI::Label(stageNumber, "1", 52, kInk, TextAnchor::MiddleLeft);

    SceneObject& bar = SceneObject::Create("ProgressSlider", &stagePlay.transform());
    UI::Place(bar, Vector2(0.5f, 0.885f), Vector2(560, 34));
    UI::Picture(bar, Color(1, 1, 1, 0.65f), UI::PillSprite());
    Slider& slider = bar.AddComponent<Slider>();
    // A display, not a control: a drag across it steers the ball like anywhere else.
    slider.interactable = false;
    slider.transition = Selectable::Transition::None;
    SceneObject& fillArea = UI::Fill("Fill Area", bar.transform());
    fillArea.GetComponent<RectTransform>()->sizeDelta = Vector2(-8, -8);
    SceneObject& fill = UI::Fill("Fill", fillArea.transform());
    UI::Picture(fill, kBlue, UI::PillSprite());
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.SetValueWithoutNotify(0);
    progress.progressSlider = &slider;
    stagePlay.SetActive(false);

    // The knock-down count, hidden until the first pin falls.
    SceneObject& countParent = UI::Fill("KnockdownCount", canvas);
    SceneObject& countObject = SceneObject::Create("KnockdownCountText", &countParent.transform());
    UI::Place(countObject, Vector2(0.5f, 0.68f), Vector2(720, 180));
    Text& count = UI::Label(countObject, "0", 124, kOrange);
    Animator& countAnimator = countObject.AddComponent<Animator>();
    countAnimator.SetRuntimeAnimatorController(CountController());
    countParent.SetActive(false);

    SceneObject& failPanel = UI::Fill("FailPanel", canvas);
    UI::Picture(UI::Fill("Shade", failPanel.transform()), Color(0, 0, 0, 0.35f));
    SceneObject& failLabel = SceneObject::Create("FailLabel", &failPanel.transform());
    UI::Place(failLabel, Vector2(0.5f, 0.6f), Vector2(700, 140));
    UI::Label(failLabel, FailText, 88, Color::White());
    Button& retry = UI::MakeButton("RetryButton", "RetryLabel", failPanel.transform(), RetryText, kOrange,
                                   Vector2(0.5f, 0.34f), Vector2(300, 110), 48);
    failPanel.SetActive(false);

    SceneObject& resultPanel = UI::Fill("ResultPanel", canvas);
    SceneObject& resultLabel = SceneObject::Create("ResultLabel", &resultPanel.transform());
    UI::Place(resultLabel, Vector2(0.5f, 0.53f), Vector2(700, 150));
    UI::Label(resultLabel, ResultText, 96, kOrange);
    Button& next = UI::MakeButton("NextButton", "NextLabel", resultPanel.transform(), NextText, kBlue,
                                  Vector2(0.5f, 0.34f), Vector2(300, 110), 48);
    resultPanel.SetActive(false);

    SceneObject& eventObject = SceneObject::Create("EventSystem");
    EventSystem& events = eventObject.AddComponent<EventSystem>();

    return Parts{pivot,         cameraObject.transform(),
                 camera,        count,
                 countAnimator, progress,
                 area,          events,
                 {&titlePanel}, {&stagePlay},
                 {&failPanel},  resultPanel,
                 slider,        retry,
                 next};
}

} // namespace pelto
