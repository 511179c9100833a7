#include "App/Assets/GameSounds.h"
#include "App/Scenes/MainScene.h"
#include "App/Scenes/RunnerContent.h"
#include "App/Scenes/RunnerFighters.h"
#include "App/Scenes/RunnerInterface.h"
#include "App/Scenes/RunnerTuning.h"
#include "App/Scenes/RunnerWorld.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Game/Runner/RunnerTitle.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/StageScaler.h"
#include "Game/Stage/SceneServices.h"
#include "Game/Stage/StageProgression.h"

#include <mutex>
#include <stdexcept>

namespace pelto {

namespace {

// The fighters' meshes, controllers and templates of the content in use, built once per content.
std::shared_ptr<const RunnerFighters::Kit> KitFor(const std::shared_ptr<const RunnerContent>& content) {
    static std::mutex guard;
    static uint64_t serial = 0;
    static std::shared_ptr<const RunnerFighters::Kit> kit;
    const std::lock_guard<std::mutex> lock(guard);
    if (!kit || serial != content->serial) {
        kit = RunnerFighters::MakeKit(content);
        serial = content->serial;
    }
    return kit;
}

// The floor reaches 67 past the goal: the rainbow road and the chest.
constexpr float RunPastChest = 67;

// How far the stage reaches: its obstacles, the goal, the rainbow road and the chest past it.
float RunLength(const StageManager& manager) {
    const int entry = StageManager::StageIndex(manager.stage, static_cast<int>(manager.stages.size()));
    const size_t obstacles = entry < 0 ? 0 : manager.stages[static_cast<size_t>(entry)].obstacles.size();
    return manager.obstacleInterval * static_cast<float>(obstacles + 1) + RunPastChest;
}

} // namespace

StageManager& BuildRunnerStage(Scene& scene, const StageSetup& setup) {
    ConstructionScope construction(Engine::Current());
    const std::shared_ptr<const RunnerContent> content =
        setup.content ? std::static_pointer_cast<const RunnerContent>(setup.content) : BuiltInRunnerContent();

    std::vector<RunnerTuning::Entry> tuning;
    for (const std::string& text : setup.tunes) {
        RunnerTuning::Entry entry;
        if (std::string error = RunnerTuning::Parse(text, entry, content->tuning); !error.empty()) {
            throw std::invalid_argument("--tune " + text + ": " + error);
        }
        tuning.push_back(entry);
    }

    SceneServices::Build();
    RunnerFighters::PlayerBodyLayer();
    RunnerFighters::ArrowLayer();
    const std::shared_ptr<const RunnerFighters::Kit> kit = KitFor(content);

    // The controller waits behind the title, asleep: its start lays the stage out.
    SceneObject& managerObject = SceneObject::Create("StageManager");
    StageManager& manager = managerObject.AddComponent<StageManager>();
    manager.stage = setup.context.stage;
    manager.stageProgression = setup.progression;
    // The asset's defaults first, so a --tune value wins over them.
    RunnerTuning::Apply(RunnerTuning::Defaults(content->tuning), manager);
    RunnerTuning::Apply(tuning, manager);

    manager.stages = content->course.stages;
    RunnerWorld::Parts parts = RunnerWorld::Build(*kit, RunLength(manager));
    RunnerWorld::Fill(manager, kit, parts);
    // The floor as the stage will size it, so the title shows the run ahead.
    parts.scaler->SetStageScale(RunLength(manager));
    const RunnerInterfaceParts hud = BuildRunnerInterface(scene, manager, *content->interface);
    managerObject.SetActive(false);

    RunnerTitle& title = SceneObject::Create("RunnerTitle").AddComponent<RunnerTitle>();
    title.titlePanel = hud.titlePanel;
    title.stageManagerObject = managerObject;
    title.music = GameSounds::RunnerMusic;
    return manager;
}

} // namespace pelto
