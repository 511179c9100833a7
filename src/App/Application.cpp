#include "App/Application.h"

#include "App/Assets/GameSounds.h"
#include "App/CommandLine.h"
#include "App/CourseCommand.h"
#include "App/DataFolder.h"
#include "App/SaveCommand.h"
#include "App/Scenes/MainScene.h"
#include "App/Scenes/SnowballTuning.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <ostream>

namespace pelto {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
    interrupted = true;
}

double Round(double v, int digits) {
    double f = std::pow(10.0, digits);
    return std::round(v * f) / f;
}

// The knock-downs of the stage in play: the pins the stage took at the goal, else the course's own.
int Knockdowns(const GameManager* game) {
    if (!game) {
        return 0;
    }
    const PinsChecker* pins = game->pinsChecker.Get();
    if (!pins && game->roadManager) {
        pins = game->roadManager->GetPinsChecker();
    }
    return pins ? pins->KnockdownCount() : 0;
}

} // namespace

int RunApplication(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        err << "pelto: " << parsed.error << "\n\n" << Usage();
        return 2;
    }
    const CommandLine& cl = parsed.options;
    if (cl.help) {
        out << Usage();
        return 0;
    }
    if (cl.course) {
        return RunCourseCommand(*cl.course, out, err);
    }

    std::filesystem::path dataFolder;
    try {
        dataFolder = ResolveDataFolder(cl.dataDir);
        std::filesystem::create_directories(dataFolder);
    } catch (const std::exception& e) {
        err << "pelto: cannot use the data folder '" << dataFolder.string() << "': " << e.what() << "\n";
        return 1;
    }

    if (cl.save != SaveCommand::None) {
        return RunSaveCommand(cl, dataFolder, out, err);
    }
    if (cl.stage == "runner") {
        err << "pelto: the runner stage is not built yet; only --stage snowball can be played\n";
        return 2;
    }

    if (!cl.headless) {
        Log::Info("this build has no window yet: running headless");
    }

    EngineOptions options;
    options.fixedFrameSeconds = cl.fixedDt;
    options.seed = cl.seed;
    options.dataFolder = dataFolder;
    options.audio = !cl.audio.empty() ? cl.audio : cl.headless ? "null" : "default";
    Engine engine(options);
    // The record and the storage files belong to this run's data folder.
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameSounds::RegisterAll();
    MainSceneOptions sceneOptions;
    sceneOptions.bot = cl.bot;
    for (const std::string& text : cl.tunes) {
        SnowballTuning::Entry entry;
        SnowballTuning::Parse(text, entry); // checked with the other arguments
        sceneOptions.tuning.push_back(entry);
    }
    RegisterMainScene(engine.Scenes(), sceneOptions);
    const int stageBefore = GameDataManager::GameData().stage;
    engine.Scenes().LoadScene("Main");

    interrupted = false;
    auto previousInt = std::signal(SIGINT, OnInterrupt);
    auto previousTerm = std::signal(SIGTERM, OnInterrupt);
    auto wallStart = std::chrono::steady_clock::now();
    int64_t frames = 0;
    while (!engine.QuitRequested() && !interrupted && (!cl.frames || frames < *cl.frames)) {
        engine.Frame();
        ++frames;
    }
    double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    if (cl.summary) {
        const GameManager* game = engine.FindObjectOfType<GameManager>();
        nlohmann::ordered_json summary;
        summary["mode"] = cl.stage;
        summary["state"] = ToString(game ? game->gameState : GameState::None);
        summary["stageBefore"] = stageBefore;
        summary["stageAfter"] = GameDataManager::GameData().stage;
        summary["coins"] = GameDataManager::GameData().coin;
        summary["knockdowns"] = Knockdowns(game);
        summary["frames"] = frames;
        summary["simSeconds"] = Round(engine.TimeData().unscaledTime, 2);
        summary["wallSeconds"] = Round(wallSeconds, 2);
        out << summary.dump() << std::endl;
    }
    return 0;
}

} // namespace pelto
