#include "Game/Stage/StageModeSetting.h"

#include "Engine/Core/Log.h"
#include "Lib/Data/PeltoStorageManager.h"

#include <exception>

namespace pelto {

std::string StageModeSetting::Load() {
    try {
        return PeltoStorageManager::LoadOrDefault(PeltoStorageFilename::Settings_Data, Tag, std::string());
    } catch (const std::exception& e) {
        // A setting that is not a name counts as none chosen, as an unreadable settings file does.
        Log::Warningf("the stored stage mode cannot be read: {}", e.what());
        return {};
    }
}

void StageModeSetting::Save(const std::string& mode) {
    PeltoStorageManager::Save<std::string>(PeltoStorageFilename::Settings_Data, Tag, mode);
}

} // namespace pelto
