#include "App/Scenes/SnowballRig.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Snowball/AreaProgressManager.h"
#include "Game/Snowball/AreaProgressNode.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/StageProgress.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

constexpr float kReferenceHeight = 1334.0f;

// Lays out the interface in shares of the screen (0..1 from the bottom-left).
class Layout {
public:
    Layout() : width_(static_cast<float>(Screen::Width())), height_(static_cast<float>(Screen::Height())) {}

    template <class G>
    G& Add(SceneObject& object, float x0, float y0, float x1, float y1) {
        G& g = object.AddComponent<G>();
        g.screenRect = Rect::MinMaxRect(x0 * width_, y0 * height_, x1 * width_, y1 * height_);
        return g;
    }

    Text& Label(const std::string& name, Transform* parent, const std::string& text, int referenceSize,
                float x0, float y0, float x1, float y1) {
        SceneObject& o = SceneObject::Create(name, parent);
        Text& label = Add<Text>(o, x0, y0, x1, y1);
        label.text = text;
        label.fontSize =
            std::max(1, static_cast<int>(std::lround(referenceSize * height_ / kReferenceHeight)));
        label.alignment = TextAnchor::MiddleCenter;
        // Labels never take a tap: a tap on them still starts or steers the ball.
        label.raycastTarget = false;
        return label;
    }

    Image& Picture(const std::string& name, Transform* parent, Color color, float x0, float y0, float x1,
                   float y1, bool takesTaps = false) {
        SceneObject& o = SceneObject::Create(name, parent);
        Image& image = Add<Image>(o, x0, y0, x1, y1);
        image.color = color;
        image.raycastTarget = takesTaps;
        return image;
    }

private:
    float width_;
    float height_;
};

// A round marker: a filled disc, optionally with a darker ring.
std::shared_ptr<Sprite> Disc(const char* name, Color fill, Color ring) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    texture->name = name;
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
            // One pixel of soft edge.
            const float edge = std::clamp(c + 0.5f - d, 0.0f, 1.0f);
            Color color = d > c - 5 ? ring : fill;
            color.a *= edge;
            texture->SetPixel(x, y, color);
        }
    }
    return Sprite::Create(texture, Rect(0, 0, kSize, kSize), Vector2(0.5f, 0.5f));
}

AnimationCurve Ease(float t0, float v0, float t1, float v1) {
    return AnimationCurve::EaseInOut(t0, v0, t1, v1);
}

void ScaleCurves(AnimationClip& clip, const AnimationCurve& curve) {
    clip.SetCurve("", TransformCurveChannel::LocalScaleX, curve);
    clip.SetCurve("", TransformCurveChannel::LocalScaleY, curve);
    clip.SetCurve("", TransformCurveChannel::LocalScaleZ, curve);
}

} // namespace

std::shared_ptr<const AnimatorController> SnowballRig::CameraController() {
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto shoot = std::make_shared<AnimationClip>("Shoot");
        shoot->SetCurve("", &CameraPivot::sideLerp, Ease(0, 1, 1.2f, 0));
        shoot->SetCurve("", &CameraPivot::lookAtLerp, Ease(0, 0, 1.2f, 1));
        auto result = std::make_shared<AnimationClip>("Result");
        result->SetCurve("", &CameraPivot::sideLerp, Ease(0, 0, 1.5f, 0.5f));
        result->SetCurve("", &CameraPivot::lookAtLerp, Ease(0, 1, 1.5f, 0.6f));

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
        ScaleCurves(*show, AnimationCurve({Keyframe(0, 0), Keyframe(0.15f, 1.25f), Keyframe(0.3f, 1)}));
        auto add = std::make_shared<AnimationClip>("Add");
        ScaleCurves(*add, AnimationCurve({Keyframe(0, 1.45f), Keyframe(0.25f, 1)}));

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

const std::shared_ptr<Sprite>& SnowballRig::NodeSprite() {
    static const auto sprite = Disc("AreaNode", Color(0.85f, 0.88f, 0.92f, 1), Color(0.55f, 0.6f, 0.68f, 1));
    return sprite;
}

const std::shared_ptr<Sprite>& SnowballRig::CurrentNodeSprite() {
    static const auto sprite =
        Disc("AreaNodeCurrent", Color(1, 0.72f, 0.15f, 1), Color(0.85f, 0.45f, 0.05f, 1));
    return sprite;
}

const std::shared_ptr<Sprite>& SnowballRig::ClearedNodeSprite() {
    static const auto sprite =
        Disc("AreaNodeCleared", Color(0.3f, 0.62f, 0.95f, 1), Color(0.15f, 0.4f, 0.75f, 1));
    return sprite;
}

SnowballRig::Parts SnowballRig::Build(Scene& scene) {
    Engine& engine = Engine::Current();
    if (&engine.Scenes().TargetScene() != &scene) {
        throw std::logic_error("the snowball rig is built into the scene being built, not \"" + scene.name() +
                               "\"");
    }
    ConstructionScope construction(engine);
    Layout layout;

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
    camera.backgroundColor = Color(0.62f, 0.78f, 0.93f, 1);
    pivot.mainCamera = &camera;
    pivot.animator = &rigAnimator;
    pivot.lookAtTransform = &lookAt.transform();

    SceneObject& canvas = SceneObject::Create("Canvas");
    canvas.layer = 5; // "UI"
    Transform* ui = &canvas.transform();

    // Title: how to start, and where this stage sits in its block of stages.
    SceneObject& titlePanel = SceneObject::Create("TitlePanel", ui);
    layout.Label("TitleLabel", &titlePanel.transform(), "Tap to start", 60, 0.1f, 0.3f, 0.9f, 0.38f);
    SceneObject& areaObject = SceneObject::Create("AreaProgress", &titlePanel.transform());
    AreaProgressManager& area = areaObject.AddComponent<AreaProgressManager>();
    for (int i = 0; i < AreaNodeCount; ++i) {
        const float x0 = 0.2f + 0.12f * static_cast<float>(i);
        Image& image = layout.Picture("Node" + std::to_string(i + 1), &areaObject.transform(), Color::White(),
                                      x0, 0.8f, x0 + 0.09f, 0.85f);
        image.sprite = NodeSprite();
        AreaProgressNode& node = image.gameObject().AddComponent<AreaProgressNode>();
        node.currentSprite = CurrentNodeSprite();
        node.clearedSprite = ClearedNodeSprite();
        node.nodeImage = &image;
        node.text = &layout.Label("Number", &image.transform(), "", 30, x0, 0.8f, x0 + 0.09f, 0.85f);
        area.nodeArray.emplace_back(&node);
    }

    // While running: the stage number and the progress bar.
    SceneObject& stagePlay = SceneObject::Create("StagePlay", ui);
    StageProgress& progress = stagePlay.AddComponent<StageProgress>();
    layout.Label("StageLabel", &stagePlay.transform(), "STAGE", 30, 0.3f, 0.9f, 0.5f, 0.94f);
    progress.currentText =
        &layout.Label("StageNumber", &stagePlay.transform(), "1", 40, 0.5f, 0.9f, 0.7f, 0.94f);
    Image& bar = layout.Picture("ProgressSlider", &stagePlay.transform(), Color(1, 1, 1, 0.5f), 0.15f, 0.86f,
                                0.85f, 0.885f);
    Slider& slider = bar.gameObject().AddComponent<Slider>();
    layout.Picture("Fill", &bar.transform(), Color(0.3f, 0.62f, 0.95f, 1), 0.15f, 0.86f, 0.85f, 0.885f);
    progress.progressSlider = &slider;
    stagePlay.SetActive(false);

    // The knock-down count, hidden until the first pin falls.
    SceneObject& countParent = SceneObject::Create("KnockdownCount", ui);
    Text& count =
        layout.Label("KnockdownCountText", &countParent.transform(), "0", 110, 0.1f, 0.62f, 0.9f, 0.74f);
    Animator& countAnimator = count.gameObject().AddComponent<Animator>();
    countAnimator.SetRuntimeAnimatorController(CountController());
    countParent.SetActive(false);

    SceneObject& failPanel = SceneObject::Create("FailPanel", ui);
    layout.Picture("Shade", &failPanel.transform(), Color(0, 0, 0, 0.35f), 0, 0, 1, 1);
    layout.Label("FailLabel", &failPanel.transform(), "Failed...", 80, 0.1f, 0.55f, 0.9f, 0.65f);
    Image& retry = layout.Picture("RetryButton", &failPanel.transform(), Color(0.95f, 0.45f, 0.2f, 1), 0.3f,
                                  0.3f, 0.7f, 0.38f, true);
    layout.Label("RetryLabel", &retry.transform(), "Retry", 44, 0.3f, 0.3f, 0.7f, 0.38f);
    failPanel.SetActive(false);

    SceneObject& resultPanel = SceneObject::Create("ResultPanel", ui);
    layout.Label("ResultLabel", &resultPanel.transform(), "Clear!", 80, 0.1f, 0.48f, 0.9f, 0.58f);
    Image& next = layout.Picture("NextButton", &resultPanel.transform(), Color(0.3f, 0.62f, 0.95f, 1), 0.3f,
                                 0.3f, 0.7f, 0.38f, true);
    layout.Label("NextLabel", &next.transform(), "Next", 44, 0.3f, 0.3f, 0.7f, 0.38f);
    resultPanel.SetActive(false);

    SceneObject& eventObject = SceneObject::Create("EventSystem");
    EventSystem& events = eventObject.AddComponent<EventSystem>();

    return Parts{pivot,         cameraObject.transform(),
                 camera,        count,
                 countAnimator, progress,
                 area,          events,
                 {&titlePanel}, {&stagePlay},
                 {&failPanel},  resultPanel,
                 retry,         next};
}

} // namespace pelto
