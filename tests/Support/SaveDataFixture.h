#pragma once

#include "Game/Data/GameDataManager.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <optional>

namespace pelto::test {

// A headless engine on a fresh data folder of its own. The save record and the storage files are cached
// per process, so the caches are emptied at each boot and after the test. Tests boot with BootOnFreshData.
class SaveDataFixture : public EngineFixture {
protected:
    void SetUp() override {}
    void TearDown() override {
        EngineFixture::TearDown();
        ResetSaveCaches();
    }

    void BootOnFreshData(EngineOptions options = {}) {
        engine.reset(); // it writes its preferences into the old folder as it goes
        dir.emplace();
        ResetSaveCaches();
        options.dataFolder = dir->path();
        Boot(options);
    }

    static void ResetSaveCaches() {
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
    }

    std::optional<TempDir> dir;
};

} // namespace pelto::test
