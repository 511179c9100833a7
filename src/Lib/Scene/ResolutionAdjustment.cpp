#include "Lib/Scene/ResolutionAdjustment.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Lib/Data/LocalCacheManager.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {

void ResolutionAdjustment::Start() {
    if (!LocalCacheManager::Exists(DefaultScreenHalfHeightKey)) {
        LocalCacheManager::Save(DefaultScreenHalfHeightKey, Screen::Height() / 2);
        LocalCacheManager::Save(DefaultScreenHalfWidthKey, Screen::Width() / 2);
    }
    if (isLoadOnly) {
        return;
    }
    LoadAndChangeResolution();
    // A screen already at the floor cannot be lowered further: nothing to measure for.
    if (LocalCacheManager::Load<int>(DefaultScreenHalfHeightKey) < Screen::Height()) {
        StartRoutine(Measurement());
    }
}

void ResolutionAdjustment::LoadAndChangeResolution() {
    if (isLoadedRate || !PeltoStorageManager::Exists(PeltoStorageFilename::Settings_Data, SavedRateKey)) {
        return;
    }
    ChangeResolution(PeltoStorageManager::Load<float>(PeltoStorageFilename::Settings_Data, SavedRateKey));
    isLoadedRate = true;
}

void ResolutionAdjustment::ChangeResolution(float rate) {
    if (!std::isfinite(rate)) {
        throw std::invalid_argument("ResolutionAdjustment::ChangeResolution: the rate " +
                                    std::to_string(rate) + " is not a finite number");
    }
    // An instance that goes before any has started knows no floor yet: the current halves serve.
    const int floorHeight = LocalCacheManager::Load<int>(DefaultScreenHalfHeightKey, Screen::Height() / 2);
    const int floorWidth = LocalCacheManager::Load<int>(DefaultScreenHalfWidthKey, Screen::Width() / 2);
    const int height = std::max(static_cast<int>(static_cast<float>(Screen::Height()) * rate), floorHeight);
    const int width = std::max(static_cast<int>(static_cast<float>(Screen::Width()) * rate), floorWidth);
    Screen::SetResolution(width, height, false);
}

Routine ResolutionAdjustment::Measurement() {
    auto splashFinished = [] { return Engine::Current().render().splashScreenFinished; };
    co_await WaitUntil(splashFinished);
    co_await WaitSeconds(offsetTime);
    std::vector<float> durations;
    for (int i = 0; i < measurementFrameCount; ++i) {
        durations.push_back(Time::DeltaTime());
        co_await NextFrame();
    }
    if (durations.empty()) {
        co_return;
    }
    // The median, so single long frames (loading) do not count as a slow game.
    std::sort(durations.begin(), durations.end());
    const float median = durations[durations.size() / 2];
    if (1 / median < SlowFrameRate) {
        downResolution = true;
    }
}

void ResolutionAdjustment::OnDestroy() {
    if (isLoadOnly) {
        LoadAndChangeResolution();
        return;
    }
    if (downResolution) {
        ChangeResolution(ReductionRate);
        // The stored rate now matches this run's size: applying it again here would lower it twice.
        isLoadedRate = true;
        const float saved =
            PeltoStorageManager::LoadOrDefault(PeltoStorageFilename::Settings_Data, SavedRateKey, 1.0f);
        PeltoStorageManager::Save(PeltoStorageFilename::Settings_Data, SavedRateKey, saved * ReductionRate);
    }
}

} // namespace pelto
