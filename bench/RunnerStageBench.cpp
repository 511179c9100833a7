// A whole runner stage played headless by a scripted player that picks the right weapon before each
// obstacle through the stage controller (as its buttons would) and taps through the rainbow road:
// from loading the Main scene through the fights to the result and its save. The figures are
// simulated seconds per wall second ("sim_rate") and the costliest single frame ("worst_frame_us"),
// which is the one where a wall and its enemies are thrown. "cpu_sim_rate" and "worst_frame_cpu_us" are
// the same figures on the frames' processor time, which a loaded machine disturbs less;
// "worst_play_frame_cpu_us" leaves out the stage's first frame and the last one, which saves.
#include "App/Assets/GameSounds.h"
#include "App/Modes/RunnerMode.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Button.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/ObstacleGroup.h"
#include "Game/Runner/ObstacleGroupS.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/RunnerTitle.h"
#include "Game/Runner/StageManager.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>

namespace pelto {
namespace {

// This thread's processor time: on a shared machine a frame's wall time also counts the waits for a core.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

WeaponType RightWeapon(const Obstacle& o) {
    if (dynamic_cast<const ObstacleWall*>(&o)) {
        return WeaponType::Hammer;
    }
    if (dynamic_cast<const ObstacleGroup*>(&o) || dynamic_cast<const ObstacleGroupS*>(&o)) {
        return WeaponType::Sword;
    }
    return WeaponType::Fist;
}

// Picks the weapon for the nearest standing obstacle ahead, and taps the rainbow road's button.
void Play(StageManager& m, int64_t frame) {
    Player* player = m.player.Get();
    if (!player) {
        return;
    }
    const Obstacle* next = nullptr;
    float nearest = 1e9f;
    for (Transform* child : m.obstacleContainer->children()) {
        const Obstacle* o = child->gameObject().GetComponent<Obstacle>();
        if (!o || dynamic_cast<const ObstacleGoal*>(o) || !o->_collider || !o->_collider->enabled()) {
            continue;
        }
        const float z = child->position().z;
        if (z > player->transform().position().z - 1.5f && z < nearest) {
            nearest = z;
            next = o;
        }
    }
    if (next && player->isActive && player->crntWeaponType != RightWeapon(*next)) {
        m.OnWeaponBtnPressed(static_cast<int>(RightWeapon(*next)), true);
    }
    if (m.attackBtn && m.attackBtn->gameObject().activeInHierarchy() && frame % 20 == 0) {
        m.attackFlag = true;
    }
}

void BM_WholeRunnerStage(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    GameSounds::RegisterAll();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pelto-runner-bench-" + std::to_string(getpid()));
    double simSeconds = 0, frames = 0, worst = 0, worstCpu = 0, worstPlay = 0, cpu = 0;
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
            // Stage 5: a group, a wall, a lone enemy and a group.
            GameDataManager::GameData(RunnerMode::RecordTag).stage = static_cast<int>(state.range(0));
            MainSceneOptions scene;
            scene.mode = RunnerMode::Name;
            RegisterMainScene(engine.scenes(), scene);
            SceneManager::LoadScene("Main");
            engine.Frame();
            if (RunnerTitle* title = engine.FindObjectOfType<RunnerTitle>()) {
                title->BeginStage();
            }
            int64_t n = 0;
            StageManager* m = nullptr;
            double lastCpu = 0, worstBeforeLast = 0;
            while (n < 60 * 180 && !(m && m->result)) {
                m = engine.FindObjectOfType<StageManager>();
                if (m) {
                    Play(*m, n);
                }
                const auto start = std::chrono::steady_clock::now();
                const double startCpu = ThreadSeconds();
                engine.Frame();
                const double frameCpu = ThreadSeconds() - startCpu;
                cpu += frameCpu;
                if (n > 1) {
                    worstBeforeLast = std::max(worstBeforeLast, lastCpu);
                }
                lastCpu = frameCpu;
                worstCpu = std::max(worstCpu, frameCpu);
                worst = std::max(
                    worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                ++n;
            }
            worstPlay = std::max(worstPlay, worstBeforeLast);
            results += m && m->result && *m->result != Result::Failure ? 1 : 0;
            ++stages;
            frames += static_cast<double>(n);
            simSeconds += engine.time().unscaledTime;
        }
        state.PauseTiming();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
    state.counters["sim_rate"] = benchmark::Counter(simSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["worst_frame_us"] = benchmark::Counter(worst * 1e6);
    // The same on this thread's processor time, frames only (loading and saving between them left out).
    state.counters["cpu_sim_rate"] = benchmark::Counter(cpu > 0 ? simSeconds / cpu : 0);
    state.counters["worst_frame_cpu_us"] = benchmark::Counter(worstCpu * 1e6);
    // Leaving out the first frame (the stage starting) and the last (the result, saved to disk).
    state.counters["worst_play_frame_cpu_us"] = benchmark::Counter(worstPlay * 1e6);
    if (results != stages) {
        state.SkipWithError("a stage was not cleared");
    }
}
BENCHMARK(BM_WholeRunnerStage)
    ->Arg(1)
    ->Arg(5)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

} // namespace
} // namespace pelto
