// A whole snowball stage played by the bot, headless: from loading the Main scene (the course is
// built there) through the run, the shot and the pins to the result and its save. The figure is
// simulated seconds per wall second ("sim_rate"); the per-frame costs of the update (the stage
// controller: the course, the snow, the ball) and of the physics steps show where the time goes.
#include "App/Assets/GameSounds.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/GameManager.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace pelto {
namespace {

void BM_WholeStage(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    GameSounds::RegisterAll(); // synthesized once per process, as the game does at start
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pelto-stage-bench-" + std::to_string(getpid()));
    double simSeconds = 0, frames = 0, updateSeconds = 0, physicsSeconds = 0;
    int stages = 0, results = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        state.ResumeTiming();
        {
            EngineOptions options;
            options.dataFolder = data;
            Engine engine(options);
            PeltoStorageManager::Reset();
            GameDataManager::Reset();
            MainSceneOptions scene;
            scene.bot = true;
            RegisterMainScene(engine.scenes(), scene);
            SceneManager::LoadScene("Main");
            int64_t n = 0;
            // A minute of play at most: the bot ends a stage well within it.
            while (!engine.quitRequested() && n < 60 * 60) {
                engine.Frame();
                ++n;
            }
            const GameManager* game = engine.FindObjectOfType<GameManager>();
            results += game && game->gameState == GameState::Result ? 1 : 0;
            ++stages;
            frames += static_cast<double>(n);
            simSeconds += engine.time().unscaledTime;
            const FrameProfile& profile = engine.profile();
            updateSeconds += profile.totalSeconds[static_cast<size_t>(FramePhase::Update)];
            for (FramePhase p : {FramePhase::FixedUpdate, FramePhase::Physics, FramePhase::Contacts,
                                 FramePhase::PhysicsWaits}) {
                physicsSeconds += profile.totalSeconds[static_cast<size_t>(p)];
            }
        }
        state.PauseTiming();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
    state.counters["sim_rate"] = benchmark::Counter(simSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["update_us_per_frame"] = benchmark::Counter(updateSeconds * 1e6 / frames);
    state.counters["physics_us_per_frame"] = benchmark::Counter(physicsSeconds * 1e6 / frames);
    state.counters["results"] = benchmark::Counter(results, benchmark::Counter::kAvgIterations);
    if (results != stages) {
        state.SkipWithError("a stage did not reach its result");
    }
}
BENCHMARK(BM_WholeStage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
} // namespace pelto
