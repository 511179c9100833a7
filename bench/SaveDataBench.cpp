// Cost of saving the game record (XML, AES, Base64, both copies written atomically) and of loading it
// in a fresh process (both copies read, decrypted and parsed); and of the record's stored text alone,
// in memory: the record to its text and back, no files.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Game/Data/GameDataManager.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace pelto {
namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("pelto-bench-save-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_SaveGameData(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    const auto dir = BenchFolder();
    EngineOptions options;
    options.dataFolder = dir;
    Engine engine(options);
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameDataManager::GameData().stage = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameDataManager::SaveGameData());
    }
    GameDataManager::Reset();
    PeltoStorageManager::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMicrosecond);

void BM_LoadGameData(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    const auto dir = BenchFolder();
    EngineOptions options;
    options.dataFolder = dir;
    Engine engine(options);
    PeltoStorageManager::Reset();
    GameDataManager::Reset();
    GameDataManager::GameData().stage = 42;
    GameDataManager::SaveGameData();
    for (auto _ : state) {
        // A fresh process: nothing cached, the main file read from disk again.
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        benchmark::DoNotOptimize(GameDataManager::GameData().stage);
    }
    GameDataManager::Reset();
    PeltoStorageManager::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMicrosecond);

// A record as a player's would look after a while: a few avatars, rewards taken, a version.
GameData PlayedRecord() {
    GameData data = GameDataManager::CreateData();
    data.stage = 42;
    data.coin = 12345;
    data.dailyLoginCount = 17;
    data.avatarIdList = {1, 2, 3, 5, 8};
    data.newAvatarIdList = {8};
    data.lastAdRewardTimeList = {0, 5249825043212345678, 5249825043298765432};
    return data;
}

void BM_GameDataToString(benchmark::State& state) {
    GameData data = PlayedRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameDataManager::GameDataToString(data));
    }
}
BENCHMARK(BM_GameDataToString)->Unit(benchmark::kMicrosecond);

void BM_StringToGameData(benchmark::State& state) {
    GameData data = PlayedRecord();
    const std::string text = GameDataManager::GameDataToString(data);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameDataManager::StringToGameData(text).stage);
    }
}
BENCHMARK(BM_StringToGameData)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
