#include "App/Scenes/MainScene.h"

#include "App/Modes/GameModes.h"
#include "App/Scenes/DialogScenes.h"
#include "App/Scenes/SnowballBall.h"
#include "App/Scenes/SnowballCourse.h"
#include "App/Scenes/SnowballLook.h"
#include "App/Scenes/SnowballRig.h"
#include "App/Scenes/SnowballTuning.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Game/Common/AreaProgressManager.h"
#include "Game/Common/StageProgress.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Stage/SceneServices.h"
#include "Game/Stage/StageModeRegistry.h"
#include "Game/Stage/StageProgression.h"
#include "Lib/Device/AnalyticsInit.h"
#include "Lib/Device/TimeValidator.h"
#include "Lib/Scene/BackButtonManager.h"
#include "Lib/Scene/DialogManager.h"

#include <stdexcept>

namespace pelto {

namespace {

std::vector<Ref<SceneObject>> Refs(const std::vector<SceneObject*>& objects) {
    return {objects.begin(), objects.end()};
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
    scenes.Register("Main", [play = *mode->play, progression, options](Scene& scene) {
        Engine& engine = Engine::Current();
        ConstructionScope construction(engine);
        // Read at each load: after a result the reload builds the next stage.
        const StageSetup setup{progression->Context(engine.options().seed), progression, options.tunes,
                               options.content};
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
        SceneObject& controller = play.buildScene(scene, setup);
        if (options.bot && play.addBot) {
            play.addBot(controller);
        }
    });
    return progression;
}

} // namespace pelto
