// The settings dialog over the snowball's title, headless: opening it (its scene built over Main, the
// controls set from the managers) and closing it again, and one title frame with and without it open,
// to show what an open dialog adds to a frame (its layout and the event system's walk).
#include "App/Assets/GameSounds.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Game/Data/GameDataManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Lib/Scene/DialogManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace pelto {
namespace {

struct Title {
    Title() {
        Log::SetConsoleLevel(LogLevel::Warning);
        GameSounds::RegisterAll();
        data = std::filesystem::temp_directory_path() / ("pelto-dialog-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        EngineOptions options;
        options.dataFolder = data;
        options.screenWidth = 1080;
        options.screenHeight = 1920;
        engine = std::make_unique<Engine>(options);
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        RegisterMainScene(engine->scenes());
        SceneManager::LoadScene("Main");
        engine->RunFrames(3);
    }
    ~Title() {
        engine.reset();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        std::filesystem::remove_all(data);
    }
    // Frames until the dialog's scene is there (or gone); how many it took.
    int StepUntil(bool open) {
        int n = 0;
        while ((SceneManager::GetSceneByName("SettingsDialog") != nullptr) != open && n < 20) {
            engine->Frame();
            ++n;
        }
        return n;
    }
    std::filesystem::path data;
    std::unique_ptr<Engine> engine;
};

void BM_SettingsDialogOpenAndClose(benchmark::State& state) {
    Title title;
    double frames = 0;
    for (auto _ : state) {
        DialogManager::Instance()->Open(GameScenes::SettingsDialog);
        frames += title.StepUntil(true);
        DialogManager::Instance()->Close(GameScenes::SettingsDialog);
        frames += title.StepUntil(false);
        // The manager forgets it a frame after its scene has gone.
        title.engine->Frame();
        ++frames;
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsDialogOpenAndClose)->Unit(benchmark::kMillisecond);

void BM_TitleFrame(benchmark::State& state) {
    Title title;
    if (state.range(0)) {
        // The stage keeps going under it, so the frames differ only by the dialog.
        DialogManager::Instance()->pauseWhileOpen = false;
        DialogManager::Instance()->Open(GameScenes::SettingsDialog);
        title.StepUntil(true);
    }
    for (auto _ : state) {
        title.engine->Frame();
    }
}
BENCHMARK(BM_TitleFrame)->ArgName("dialog")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
