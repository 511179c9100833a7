#include "App/Scenes/MainScene.h"

#include "App/Scenes/SnowballBall.h"
#include "App/Scenes/SnowballCourse.h"
#include "App/Scenes/SnowballLook.h"
#include "App/Scenes/SnowballRig.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Game/Common/StageProgress.h"
#include "Game/Snowball/CameraPivot.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"
#include "Game/Snowball/SnowballBot.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Scene/FadeManager.h"
#include "Lib/Scene/TransitionManager.h"
#include "Lib/Sound/SoundManager.h"

namespace pelto {

namespace {

std::vector<Ref<SceneObject>> Refs(const std::vector<SceneObject*>& objects) {
    return {objects.begin(), objects.end()};
}

} // namespace

GameManager& BuildSnowballStage(Scene& scene, const MainSceneOptions& options) {
    ConstructionScope construction(Engine::Current());
    const std::shared_ptr<const SnowballContent> content =
        options.content ? options.content : BuiltInSnowballContent();

    // The scene-wide managers the stage reaches through their instances.
    SceneObject::Create("TransitionManager").AddComponent<TransitionManager>();
    SceneObject::Create("SoundManager").AddComponent<SoundManager>();
    SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();
    // Opens covered and uncovers, so a reset reads as a new start rather than a jump.
    SceneObject::Create("FadeManager").AddComponent<FadeManager>();
    SnowballLook::AddSunAndSky(*content);

    SceneObject& courseObject = SceneObject::Create("RoadManager");
    RoadManager& course = courseObject.AddComponent<RoadManager>();
    SnowballCourse::Register(course, content);
    course.roadsParent = &SceneObject::Create("Roads").transform();

    SnowBall& ball = SnowballBall::Create(content);
    SnowballRig::Parts ui = SnowballRig::Build(scene, *content);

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
    // Both panels' buttons reload the scene: after a failure the same stage starts again, after the
    // result the next one (the result has already saved the new stage number).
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

    if (options.bot) {
        SceneObject::Create("SnowballBot").AddComponent<SnowballBot>().gameManager = &game;
    }
    SnowballTuning::Apply(SnowballTuning::Defaults(content->tuning), game, ball, course);
    SnowballTuning::Apply(options.tuning, game, ball, course);
    return game;
}

void RegisterMainScene(SceneDirector& scenes, MainSceneOptions options) {
    scenes.Register("Main", [options](Scene& scene) { BuildSnowballStage(scene, options); });
}

} // namespace pelto
