#include "App/Scenes/MainScene.h"

#include "App/Modes/GameModes.h"
#include "App/Scenes/DialogScenes.h"
#include "App/Scenes/HideWhileDialogOpen.h"
#include "App/Scenes/InterfaceBuilder.h"
#include "App/Scenes/ResultCountUp.h"
#include "App/Scenes/SaveNotice.h"
#include "App/Scenes/SnowballBall.h"
#include "App/Scenes/SnowballCourse.h"
#include "App/Scenes/SnowballLook.h"
#include "App/Scenes/SnowballRig.h"
#include "App/Scenes/SnowballTuning.h"
#include "App/Scenes/StageModeSwitch.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Game/Common/AreaProgressManager.h"
#include "Game/Common/StageProgress.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Stage/SceneServices.h"
#include "Game/Stage/StageModeRegistry.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Device/AnalyticsInit.h"
#include "Lib/Device/TimeValidator.h"
#include "Lib/Effects/ResumeAnimator.h"
#include "Lib/Scene/BackButtonManager.h"
#include "Lib/Scene/DialogManager.h"
#include "Lib/Text/TextWithCountUpInt.h"

#include <algorithm>
#include <stdexcept>

namespace pelto {

namespace {

std::vector<Ref<SceneObject>> Refs(const std::vector<SceneObject*>& objects) {
    return {objects.begin(), objects.end()};
}

// The next playable mode after `current` in registration order, round to the first; empty when
// `current` is the only one.
std::string OtherMode(const StageModeRegistry& modes, const StageMode& current) {
    const std::vector<StageMode>& all = modes.Modes();
    size_t at = 0;
    while (at < all.size() && all[at].name != current.name) {
        ++at;
    }
    for (size_t step = 1; step < all.size(); ++step) {
        const StageMode& next = all[(at + step) % all.size()];
        if (next.play && next.name != current.name) {
            return next.name;
        }
    }
    return {};
}

// Builds the next loads as `name`, with its own progression and content; the tunes and bot of the
// run belong to the mode it started with and are dropped. A mode that cannot be played, or whose
// content cannot be read, is logged and the loads keep the mode they had.
template <class Playing>
void SwitchMode(const StageModeRegistry& modes, const std::string& name, Playing& playing) {
    const StageMode* next = modes.Find(name);
    if (!next || !next->play) {
        Log::Errorf("the stage mode '{}' cannot be played; staying with {}", name, playing.mode->name);
        return;
    }
    if (next == playing.mode) {
        return;
    }
    std::shared_ptr<const void> content;
    if (next->play->loadContent && !playing.options.assets.empty()) {
        try {
            content = next->play->loadContent(playing.options.assets);
        } catch (const std::exception& e) {
            Log::Errorf("the {} stage cannot be loaded: {}; staying with {}", name, e.what(),
                        playing.mode->name);
            return;
        }
    }
    playing.mode = next;
    playing.progression = std::make_shared<StageProgression>(next->name, next->recordTag);
    playing.options.content = std::move(content);
    playing.options.tunes.clear();
    playing.options.bot = false;
}

} // namespace

namespace {

// What the snowball's screens show besides the game's own pieces: a hint scrolling along the bottom of
// the title, the title's prompt hidden (and its pulse kept) while a dialog is open, the knock-downs
// counted up on the result, and a ring wherever the screen is pressed.
void AddSnowballExtras(const SnowballRig::Parts& ui, const SnowballContent& content, Ref<GameManager> game) {
    const SnowballContent::Interface& u = content.interface;
    Transform& title = ui.titleObjectArray.front()->transform();
    InterfaceBuilder::HintBanner(title, u.hintText, u.hintAnchorY, u.hintHeight, u.hintFontSize, u.hintInk,
                                 u.hintBack, u.hintSpeed);
    for (Transform* child : title.children()) {
        if (child->gameObject().name == "TitleBadge" && child->gameObject().GetComponent<Animator>()) {
            child->gameObject().AddComponent<ResumeAnimator>();
            title.gameObject().AddComponent<HideWhileDialogOpen>().target = &child->gameObject();
        }
    }

    SceneObject& countObject = SceneObject::Create("ResultCount", &ui.resultPanel.transform());
    InterfaceBuilder::Place(countObject, u.resultCount.anchor, u.resultCount.size);
    TextWithCountUpInt& count = countObject.AddComponent<TextWithCountUpInt>();
    InterfaceBuilder::Style(count, "", u.resultCount.fontSize, u.ink);
    ResultCountUp& countUp = ui.eventSystem.gameObject().AddComponent<ResultCountUp>();
    countUp.panel = &ui.resultPanel;
    countUp.label = &count;
    countUp.format = u.resultCountFormat;
    countUp.duration = 0.8f;
    countUp.value = [game] {
        const GameManager* g = game.Get();
        const PinsChecker* pins = g ? g->pinsChecker.Get() : nullptr;
        return pins ? pins->KnockdownCount() : 0;
    };

    InterfaceBuilder::AddTouchEffects(u.touchRing);
}

} // namespace

GameManager& BuildSnowballStage(Scene& scene, const StageSetup& setup) {
    ConstructionScope construction(Engine::Current());
    const std::shared_ptr<const SnowballContent> content =
        setup.content ? std::static_pointer_cast<const SnowballContent>(setup.content)
                      : BuiltInSnowballContent();

    SceneServices::Build();
    SnowballLook::AddSunAndSky(*content);

    SceneObject& courseObject = SceneObject::Create("RoadManager");
    RoadManager& course = courseObject.AddComponent<RoadManager>();
    SnowballCourse::Register(course, content);
    course.stage = setup.context.stage;
    const float snowLeft =
        std::max(content->course.snowThinnest,
                 1 - content->course.snowThinning * static_cast<float>(std::max(0, setup.context.stage - 1)));
    course.snowHeightMin *= snowLeft;
    course.snowHeightMax *= snowLeft;
    course.roadsParent = &SceneObject::Create("Roads").transform();

    SnowBall& ball = SnowballBall::Create(content);
    SnowballRig::Parts ui = SnowballRig::Build(scene, *content);
    ui.areaProgressManager.stage = setup.context.stage;
    AddSettingsButton(ui.titleObjectArray.front()->transform());

    GameManager& game = SceneObject::Create("GameManager").AddComponent<GameManager>();
    game.titleObjectArray = Refs(ui.titleObjectArray);
    game.stagePlayObjectArray = Refs(ui.stagePlayObjectArray);
    game.failObjectArray = Refs(ui.failObjectArray);
    game.resultPanel = &ui.resultPanel;
    game.knockdownCountText = &ui.knockdownCountText;
    game.knockdownCountAnimator = &ui.knockdownCountAnimator;
    game.stageProgress = &ui.stageProgress;
    game.snowBall = &ball;
    game.roadManager = &course;
    game.cameraPivot = &ui.cameraPivot;
    game.cameraTransform = &ui.cameraTransform;
    game.stage = setup.context.stage;
    game.stageProgression = setup.progression;
    // Both panels' buttons reload the scene: after a failure the same stage starts again, after the
    // result the next one (the result has already advanced and saved the stage).
    const Ref<GameManager> reset(&game);
    for (Button* button : {&ui.retryButton, &ui.nextButton}) {
        button->onClick.AddListener([reset] {
            if (GameManager* g = reset.Get()) {
                g->OnReset();
            }
        });
    }

    AddSnowballExtras(ui, *content, reset);

    // The goal line across the last segment, where the progress bar fills: wide and tall enough
    // for a grown ball anywhere across the road, deep enough that no frame steps over it.
    SceneObject& goalObject = SceneObject::Create("Goal");
    BoxCollider& goalVolume = goalObject.AddComponent<BoxCollider>();
    goalVolume.SetIsTrigger(true);
    const SnowballContent::Course& c = content->course;
    goalVolume.SetSize(Vector3(c.roadWidth + c.goalBeyondRoad, c.goalHeight, c.goalDepth));
    goalVolume.SetCenter(Vector3(0, c.goalLift, 0));
    GoalTrigger& goal = goalObject.AddComponent<GoalTrigger>();
    goal.roadManager = &course;

    std::vector<SnowballTuning::Entry> tuning;
    for (const std::string& text : setup.tunes) {
        SnowballTuning::Entry entry;
        if (std::string error = SnowballTuning::Parse(text, entry, content->tuning); !error.empty()) {
            throw std::invalid_argument("--tune " + text + ": " + error);
        }
        tuning.push_back(entry);
    }
    // The asset's defaults first, so a --tune value wins over them.
    SnowballTuning::Apply(SnowballTuning::Defaults(content->tuning), game, ball, course);
    SnowballTuning::Apply(tuning, game, ball, course);
    return game;
}

std::shared_ptr<StageProgression> RegisterMainScene(SceneDirector& scenes, MainSceneOptions options) {
    return RegisterMainScene(scenes, GameModes(), std::move(options));
}

std::shared_ptr<StageProgression> RegisterMainScene(SceneDirector& scenes, const StageModeRegistry& modes,
                                                    MainSceneOptions options) {
    const StageMode* mode = options.mode.empty() ? &modes.Default() : modes.Find(options.mode);
    if (!mode || !mode->play) {
        throw std::invalid_argument("the stage mode '" + options.mode + "' cannot be played");
    }
    auto progression = std::make_shared<StageProgression>(mode->name, mode->recordTag);
    RegisterDialogScenes(scenes);
    // What the loads build: the mode chosen at start, until a title screen switches to another.
    struct Playing {
        // A copy: the loads may outlive the registry handed in.
        StageModeRegistry modes;
        const StageMode* mode;
        std::shared_ptr<StageProgression> progression;
        MainSceneOptions options;
    };
    auto playing = std::make_shared<Playing>(Playing{modes, nullptr, progression, options});
    playing->mode = playing->modes.Find(mode->name);
    scenes.Register("Main", [playing](Scene& scene) {
        Engine& engine = Engine::Current();
        ConstructionScope construction(engine);
        StageModeSwitch& modeSwitch = StageModeSwitch::Of(engine);
        if (const std::string wanted = modeSwitch.TakeRequest(); !wanted.empty()) {
            SwitchMode(playing->modes, wanted, *playing);
        }
        const StageMode& current = *playing->mode;
        const MainSceneOptions& options = playing->options;
        modeSwitch.current = current.name;
        modeSwitch.other = OtherMode(playing->modes, current);
        modeSwitch.modes.clear();
        for (const StageMode& m : playing->modes.Modes()) {
            if (m.play) {
                modeSwitch.modes.push_back({m.name, m.play->picture});
            }
        }
        // Read at each load: after a result the reload builds the next stage.
        const StageSetup setup{playing->progression->Context(engine.options().seed), playing->progression,
                               options.tunes, options.content};
        // Every mode's start: the clock check against the engine's time servers, and the app's
        // activation reported to the social network. Nothing outlives a scene load, so a reload (a
        // retry, the next stage) checks and reports again.
        SceneObject::Create("TimeValidator").AddComponent<TimeValidator>();
        SceneObject::Create("AnalyticsInit").AddComponent<AnalyticsInit>();
        // The back button and the dialogs over the stage; each load starts with none open.
        BackButtonManager& back = SceneObject::Create("BackButtonManager").AddComponent<BackButtonManager>();
        SceneObject::Create("DialogManager").AddComponent<DialogManager>();
        if (options.askBeforeQuit) {
            AskBeforeQuitting(back);
        }
        if (options.showSaveProblems) {
            SceneObject::Create("SaveNotice").AddComponent<SaveNotice>().progression = playing->progression;
        }
        SceneObject& controller = current.play->buildScene(scene, setup);
        if (options.bot && current.play->addBot) {
            current.play->addBot(controller);
        }
    });
    return progression;
}

} // namespace pelto
