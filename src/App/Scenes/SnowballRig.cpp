/*
 * Builds the snowball stage's camera rig, its canvas with all panels and its event system, and
 * makes the animator controllers and marker sprites they use. Build creates the objects, points
 * their components at one another, switches off the panels the title screen does not need and
 * hands references to the pieces back in Parts. The controllers and sprites come from getters that
 * go through a ContentCache, so Build and other callers with the same content share them. Nothing
 * here fires a trigger or handles a click; that is left to the code that receives Parts.
 */
#include "App/Scenes/SnowballRig.h"

#include "App/Scenes/CaptionReveal.h"
#include "App/Scenes/ContentCache.h"
#include "App/Scenes/InterfaceBuilder.h"
#include "App/Scenes/SliderGauge.h"
#include "App/Scenes/SnowballContent.h"
#include "App/Scenes/SnowballLook.h"
#include "App/Scenes/StageModeSwitch.h"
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
#include "Lib/Text/RichTextWithCaptionSpeed.h"
#include "Lib/UI/GaugeImage.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

using UI = InterfaceBuilder;
using Interface = SnowballContent::Interface;

// Turns content pairs into a curve: x is the time and y the value. Pairs go in as listed, so the
// content should keep them in time order. For example (0, 0), (0.2, 1.3), (0.3, 1) overshoots to
// 1.3 and is back at 1 by 0.3.
AnimationCurve Keys(const std::vector<Vector2>& keys) {
    std::vector<Keyframe> frames;
    for (const Vector2& k : keys) {
        frames.emplace_back(k.x, k.y);
    }
    return AnimationCurve(frames);
}

// The area row's marker pictures of one content.
struct NodeSprites {
    std::shared_ptr<Sprite> node, current, cleared;
};

// Makes the three discs together, so the first getter to ask for one fills the cache for the other
// two. The reference points into the static cache, and the getters below copy a shared pointer out
// of it.
const NodeSprites& Sprites(const SnowballContent& content) {
    static ContentCache<NodeSprites> cache;
    return cache.Get(content, [&] {
        const Interface& u = content.interface;
        return NodeSprites{UI::Disc("AreaNode", u.nodeFill, u.nodeRing),
                           UI::Disc("AreaNodeCurrent", u.currentFill, u.currentRing),
                           UI::Disc("AreaNodeCleared", u.clearedFill, u.clearedRing)};
    });
}

} // namespace

// Both clips animate two fields of CameraPivot, which Build puts on the same object as the
// animator. In each content pair x is the value at time 0 and y the value at the clip's length.
// For one clip to carry on smoothly from the other, the Result pairs should start where the Shoot
// pairs end.
std::shared_ptr<const AnimatorController> SnowballRig::CameraController(const SnowballContent& content) {
    static ContentCache<std::shared_ptr<const AnimatorController>> cache;
    return cache.Get(content, [&] {
        const Interface& u = content.interface;
        auto shoot = std::make_shared<AnimationClip>("Shoot");
        shoot->SetCurve("", &CameraPivot::sideLerp,
                        UI::Ease(0, u.shootSideLerp.x, u.shootLength, u.shootSideLerp.y));
        shoot->SetCurve("", &CameraPivot::lookAtLerp,
                        UI::Ease(0, u.shootLookAtLerp.x, u.shootLength, u.shootLookAtLerp.y));
        auto result = std::make_shared<AnimationClip>("Result");
        result->SetCurve("", &CameraPivot::sideLerp,
                         UI::Ease(0, u.resultSideLerp.x, u.resultLength, u.resultSideLerp.y));
        result->SetCurve("", &CameraPivot::lookAtLerp,
                         UI::Ease(0, u.resultLookAtLerp.x, u.resultLength, u.resultLookAtLerp.y));

        auto c = std::make_shared<AnimatorController>("CameraPivot");
        c->AddParameter("Shoot", AnimatorControllerParameterType::Trigger);
        c->AddParameter("Result", AnimatorControllerParameterType::Trigger);
        // The running view has no clip: the rig keeps the values the scene gave it.
        AnimatorState& run = c->AddState("Run");
        AnimatorState& shootState = c->AddState("Shoot", shoot);
        AnimatorState& resultState = c->AddState("Result", result);
        // Result can be reached from Run as well as from Shoot, so a stage that ends without the
        // shooting view still gets its closing swing. No transition leaves Result and none returns
        // to Run: the rig goes through its views once per stage.
        run.AddTransition(shootState).AddCondition(AnimatorConditionMode::If, 0, "Shoot");
        run.AddTransition(resultState).AddCondition(AnimatorConditionMode::If, 0, "Result");
        shootState.AddTransition(resultState).AddCondition(AnimatorConditionMode::If, 0, "Result");
        return std::shared_ptr<const AnimatorController>(c);
    });
}

// The label starts in Show, rests in Idle and returns there after each Add. No call names the
// starting state; here, as in the camera's controller, it is the one added first, so keep that
// order when adding states.
std::shared_ptr<const AnimatorController> SnowballRig::CountController(const SnowballContent& content) {
    static ContentCache<std::shared_ptr<const AnimatorController>> cache;
    return cache.Get(content, [&] {
        const Interface& u = content.interface;
        auto show = std::make_shared<AnimationClip>("Show");
        UI::ScaleCurves(*show, Keys(u.countShow));
        auto add = std::make_shared<AnimationClip>("Add");
        UI::ScaleCurves(*add, Keys(u.countAdd));

        auto c = std::make_shared<AnimatorController>("KnockdownCount");
        c->AddParameter("Add", AnimatorControllerParameterType::Trigger);
        AnimatorState& showState = c->AddState("Show", show);
        AnimatorState& idle = c->AddState("Idle");
        AnimatorState& addState = c->AddState("Add", add);
        // These two transitions carry no condition: they wait for the clip's exit time, so the pop
        // or bump plays out before the label rests. Idle has no clip and therefore no curve that
        // drives the scale.
        showState.AddTransition(idle).hasExitTime = true;
        addState.AddTransition(idle).hasExitTime = true;
        // Each knock-down bumps the label again, even while the last bump plays.
        c->AddAnyStateTransition(addState).AddCondition(AnimatorConditionMode::If, 0, "Add");
        return std::shared_ptr<const AnimatorController>(c);
    });
}

std::shared_ptr<const AnimatorController> SnowballRig::PulseController(const SnowballContent& content) {
    static ContentCache<std::shared_ptr<const AnimatorController>> cache;
    return cache.Get(content, [&] {
        auto pulse = std::make_shared<AnimationClip>("Pulse");
        pulse->loop = true;
        UI::ScaleCurves(*pulse, Keys(content.interface.pulse));
        // The last key's time becomes the loop's length, so the list needs at least one key. With
        // keys at 0, 0.6 and 1.2 the pulse repeats every 1.2; equal first and last values keep the
        // repeat free of a jump.
        pulse->SetLength(content.interface.pulse.back().x);
        auto c = std::make_shared<AnimatorController>("Pulse");
        c->AddState("Pulse", pulse);
        return std::shared_ptr<const AnimatorController>(c);
    });
}

std::shared_ptr<Sprite> SnowballRig::NodeSprite(const SnowballContent& content) {
    return Sprites(content).node;
}

std::shared_ptr<Sprite> SnowballRig::CurrentNodeSprite(const SnowballContent& content) {
    return Sprites(content).current;
}

std::shared_ptr<Sprite> SnowballRig::ClearedNodeSprite(const SnowballContent& content) {
    return Sprites(content).cleared;
}

SnowballRig::Parts SnowballRig::Build(Scene& scene, const SnowballContent& content) {
    const Interface& u = content.interface;
    Engine& engine = Engine::Current();
    // SceneObject::Create is called below without naming a scene, so root objects land in the
    // engine's target scene. If that were not `scene`, the rig would end up somewhere the caller
    // did not ask for; the check comes before anything is created, so a throw leaves no half-built
    // rig.
    if (&engine.scenes().TargetScene() != &scene) {
        throw std::logic_error("the snowball rig is built into the scene being built, not \"" + scene.name() +
                               "\"");
    }
    // Holds back the waking of components until the outermost construction ends. Many pointers
    // below are set well after their component is added, such as the pivot's camera, and they must
    // be in place when it wakes.
    ConstructionScope construction(engine);

    // Camera rig: pivot (placed and turned by the stage) > look-at node > camera behind and above.
    SceneObject& pivotObject = SceneObject::Create("CameraPivot");
    CameraPivot& pivot = pivotObject.AddComponent<CameraPivot>();
    Animator& rigAnimator = pivotObject.AddComponent<Animator>();
    rigAnimator.SetRuntimeAnimatorController(CameraController(content));
    SceneObject& lookAt = SceneObject::Create("LookAt", &pivotObject.transform());
    SceneObject& cameraObject = SceneObject::Create("Main Camera", &lookAt.transform());
    cameraObject.tag = "MainCamera";
    // Local to the look-at node: raised by cameraHeight and set back along -z by cameraDistance.
    // Turning the pivot or the look-at node therefore swings the camera around that node instead
    // of spinning it on the spot.
    cameraObject.transform().SetLocalPosition(Vector3(0, u.cameraHeight, -u.cameraDistance));
    cameraObject.transform().SetLocalRotation(Quaternion::Euler(u.cameraPitch, 0, 0));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetClipPlanes(u.cameraNear, u.cameraFar);
    camera.backgroundColor = content.palette.sky;
    pivot.mainCamera = &camera;
    pivot.animator = &rigAnimator;
    pivot.lookAtTransform = &lookAt.transform();

    SceneObject& canvasObject = SceneObject::Create("Canvas");
    canvasObject.layer = 5; // "UI"
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.referenceResolution = u.reference;
    scaler.matchWidthOrHeight = u.match;
    canvasObject.AddComponent<CanvasFitter>().canvasScaler = &scaler;
    Transform& canvas = canvasObject.transform();
    // Only the title and running panels hang under this node. The count, fail and result panels
    // are children of the canvas itself, so the fail panel's shade is not cut short at the edge of
    // the safe area.
    SceneObject& safe = UI::Fill("SafeArea", canvas);
    safe.AddComponent<SafeArea>();

    // Title: how to start, and where this stage sits in its block of stages.
    SceneObject& titlePanel = UI::Fill("TitlePanel", safe.transform());
    SceneObject& badge = SceneObject::Create("TitleBadge", &titlePanel.transform());
    UI::Place(badge, u.titleBadge.anchor, u.titleBadge.size);
    UI::Picture(badge, u.titleBadgeColor, UI::PillSprite());
    // The animator sits on the badge and the label is its child, so one scale pulse moves both
    // together.
    badge.AddComponent<Animator>().SetRuntimeAnimatorController(PulseController(content));
    UI::Label(UI::Fill("TitleLabel", badge.transform()), u.titleText, u.titleBadge.fontSize, u.ink);
    // Low on the screen, clear of where a player (and the bot) taps to start, and leaving the snow
    // field the title shows mostly open.
    StageModeSwitch::AddPager(titlePanel.transform(), Vector2(0.5f, 0.07f), Vector2(440, 120), 38, u.blue,
                              Color::White());

    const int nodes = u.areaNodes;
    SceneObject& areaObject = SceneObject::Create("AreaProgress", &titlePanel.transform());
    // The row is one spacing wide per node and each node is anchored at the middle of its share.
    // With 5 nodes and a spacing of 100 the row is 500 wide, the anchors are 0.1, 0.3 up to 0.9,
    // and the centres fall at 50, 150 up to 450. The track, centred and 4 spacings long, then runs
    // exactly from the first centre to the last.
    UI::Place(areaObject, u.areaAnchor, Vector2(static_cast<float>(nodes) * u.areaSpacing, u.areaHeight));
    AreaProgressManager& area = areaObject.AddComponent<AreaProgressManager>();
    SceneObject& track = SceneObject::Create("Track", &areaObject.transform());
    UI::Place(track, Vector2(0.5f, 0.5f),
              Vector2(static_cast<float>(nodes - 1) * u.areaSpacing, u.trackHeight));
    UI::Picture(track, u.trackColor);
    for (int i = 0; i < nodes; ++i) {
        SceneObject& nodeObject =
            SceneObject::Create("Node" + std::to_string(i + 1), &areaObject.transform());
        UI::Place(nodeObject, Vector2((static_cast<float>(i) + 0.5f) / static_cast<float>(nodes), 0.5f),
                  Vector2(u.nodeSize, u.nodeSize));
        // The image starts with the plain sprite, and the node component is given only the other
        // two. The number label starts empty.
        Image& image = UI::Picture(nodeObject, Color::White(), NodeSprite(content));
        AreaProgressNode& node = nodeObject.AddComponent<AreaProgressNode>();
        node.currentSprite = CurrentNodeSprite(content);
        node.clearedSprite = ClearedNodeSprite(content);
        node.nodeImage = &image;
        node.text = &UI::Label(UI::Fill("Number", nodeObject.transform()), "", u.nodeFontSize, u.ink);
        // Filled from left to right, so an index in nodeArray is also the node's place in the row.
        area.nodeArray.emplace_back(&node);
    }

    // While running: the stage number and the progress bar.
    SceneObject& stagePlay = UI::Fill("StagePlay", safe.transform());
    StageProgress& progress = stagePlay.AddComponent<StageProgress>();
    SceneObject& stageLabel = SceneObject::Create("StageLabel", &stagePlay.transform());
    // Label and number share one anchor and size and are shifted by the same amount to either
    // side. The label is aligned right and the number left, so a longer number grows outward and
    // the label stays put.
    UI::Place(stageLabel, u.stageAnchor, u.stageSize, Vector2(-u.stageOffset, 0));
    UI::Label(stageLabel, u.stageText, u.stageLabelFontSize, u.ink, TextAnchor::MiddleRight);
    SceneObject& stageNumber = SceneObject::Create("StageNumber", &stagePlay.transform());
    UI::Place(stageNumber, u.stageAnchor, u.stageSize, Vector2(u.stageOffset, 0));
    progress.currentText = &UI::Label(stageNumber, "1", u.stageNumberFontSize, u.ink, TextAnchor::MiddleLeft);

    SceneObject& bar = SceneObject::Create("ProgressSlider", &stagePlay.transform());
    UI::Place(bar, u.barAnchor, u.barSize);
    UI::Picture(bar, u.barColor, UI::PillSprite());
    Slider& slider = bar.AddComponent<Slider>();
    // A display, not a control: a drag across it steers the ball like anywhere else.
    slider.interactable = false;
    // No transition, so being non-interactable does not change how the bar looks.
    slider.transition = Selectable::Transition::None;
    SceneObject& fillArea = UI::Fill("Fill Area", bar.transform());
    // The area is stretched over the bar, so a negative sizeDelta shrinks it: an inset of 8 takes
    // 8 off the width and the height, leaving a rim of 4 on each side.
    fillArea.GetComponent<RectTransform>()->sizeDelta = Vector2(-u.barInset, -u.barInset);
    SceneObject& fill = UI::Fill("Fill", fillArea.transform());
    // The fill eases to each new share of the course rather than jump, and keeps its round ends.
    Image& fillPicture = UI::Picture(fill, u.blue, UI::PillSprite());
    fillPicture.type = Image::Type::Filled;
    GaugeImage& gauge = fill.AddComponent<GaugeImage>();
    gauge.gauge = &fillPicture;
    // The slider is given no fill of its own here. SliderGauge ties it to the gauge, and the gauge
    // drives the filled picture, so code that reports progress needs only the slider.
    SliderGauge& follow = bar.AddComponent<SliderGauge>();
    follow.slider = &slider;
    follow.gauge = &gauge;
    // Sets the starting value without raising the slider's change event.
    slider.SetValueWithoutNotify(0);
    progress.progressSlider = &slider;
    stagePlay.SetActive(false);

    // The knock-down count, hidden until the first pin falls.
    SceneObject& countParent = UI::Fill("KnockdownCount", canvas);
    SceneObject& countObject = SceneObject::Create("KnockdownCountText", &countParent.transform());
    UI::Place(countObject, u.knockdownCount.anchor, u.knockdownCount.size);
    Text& count = UI::Label(countObject, "0", u.knockdownCount.fontSize, u.orange);
    Animator& countAnimator = countObject.AddComponent<Animator>();
    countAnimator.SetRuntimeAnimatorController(CountController(content));
    countParent.SetActive(false);

    SceneObject& failPanel = UI::Fill("FailPanel", canvas);
    UI::Picture(UI::Fill("Shade", failPanel.transform()), u.shade);
    SceneObject& failLabel = SceneObject::Create("FailLabel", &failPanel.transform());
    UI::Place(failLabel, u.failLabel.anchor, u.failLabel.size);
    UI::Label(failLabel, u.failText, u.failLabel.fontSize, Color::White());
    Button& retry = UI::MakeButton("RetryButton", "RetryLabel", failPanel.transform(), u.retryText, u.orange,
                                   u.button.anchor, u.button.size, u.button.fontSize);
    failPanel.SetActive(false);

    SceneObject& resultPanel = UI::Fill("ResultPanel", canvas);
    SceneObject& resultLabel = SceneObject::Create("ResultLabel", &resultPanel.transform());
    UI::Place(resultLabel, u.resultLabel.anchor, u.resultLabel.size);
    // Typed out each time the panel shows; the rich form keeps the centred line from shifting.
    RichTextWithCaptionSpeed& resultCaption = resultLabel.AddComponent<RichTextWithCaptionSpeed>();
    UI::Style(resultCaption, u.resultText, u.resultLabel.fontSize, u.orange);
    CaptionReveal& reveal = resultLabel.AddComponent<CaptionReveal>();
    reveal.labels.emplace_back(&resultCaption);
    // The same text is given to the label's style and to the reveal that types it; change both
    // together.
    reveal.caption = u.resultText;
    Button& next = UI::MakeButton("NextButton", "NextLabel", resultPanel.transform(), u.nextText, u.blue,
                                  u.button.anchor, u.button.size, u.button.fontSize);
    resultPanel.SetActive(false);

    SceneObject& eventObject = SceneObject::Create("EventSystem");
    EventSystem& events = eventObject.AddComponent<EventSystem>();

    // Filled by position, so the order must follow the declaration of Parts. The three object
    // lists share one type, as do the two buttons, and swapping them would still compile. Parts
    // owns nothing: its references and pointers lead to objects of the scene and must not be used
    // after the scene is gone.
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
